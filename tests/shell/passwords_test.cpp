#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

#include "common/password_hash.h"
#include "common/settings.h"
#include "failing_random.h"
#include "temp_folder.h"
#include "ui/headless.h"

namespace {

constexpr int kFastIterations = 1000;
// Quick hashes for the tests; the accepted range is checked below with the program's own minimum.
const int kProgramMinimum = password_hash::SetMinimumIterations(1);

TEST(PasswordHash, StoredFormVerifiesOnlyItsPassword) {
  const std::string stored = password_hash::Hash("123456", kFastIterations);
  ASSERT_TRUE(password_hash::IsStoredForm(stored));
  EXPECT_EQ(stored.rfind("pbkdf2-sha256$1000$", 0), 0u);
  EXPECT_TRUE(password_hash::Verify("123456", stored));
  EXPECT_FALSE(password_hash::Verify("123457", stored));
  EXPECT_FALSE(password_hash::Verify("", stored));
  // A new salt each time.
  EXPECT_NE(stored, password_hash::Hash("123456", kFastIterations));
}

TEST(PasswordHash, DefaultUsesAtLeast600000Iterations) {
  // The stored form names its count: a hash made without one says at least 600000, and so does one asked
  // for an absurd count.
  for (const std::string& stored : {password_hash::Hash("123456"), password_hash::Hash("123456", 0)}) {
    ASSERT_TRUE(password_hash::IsStoredForm(stored));
    const std::string rest = stored.substr(std::string(password_hash::kPrefix).size());
    EXPECT_GE(std::stoi(rest.substr(0, rest.find('$'))), 600000) << stored;
    EXPECT_TRUE(password_hash::Verify("123456", stored));
  }
}

TEST(PasswordHash, MalformedStoredFormsRefuseEverything) {
  const std::string good = password_hash::Hash("abc", kFastIterations);
  const std::string cases[] = {
      "",
      "abc",
      "pbkdf2-sha256$",
      "pbkdf2-sha256$1000$00$",
      "pbkdf2-sha256$x$0011$0011",
      "pbkdf2-sha256$0$0011$0011",
      "pbkdf2-sha256$1000$zz$0011",
      "pbkdf2-sha256$1000$001$0011",
      good.substr(0, good.size() - 1),
  };
  for (const std::string& stored : cases) {
    EXPECT_FALSE(password_hash::Verify("abc", stored)) << stored;
    EXPECT_FALSE(password_hash::Verify("", stored)) << stored;
  }
}

TEST(PasswordHash, OnlyTheFormTheProgramWritesIsAccepted) {
  // A stored text with a short hash would match one password in 256, a huge count would stall the
  // program: both are refused at once, as if no password were stored.
  const std::string salt16(32, 'a'), hash32(64, 'b');
  const std::string refused[] = {
      "pbkdf2-sha256$1000$" + std::string(16, 'a') + "$" + hash32,  // 8-byte salt
      "pbkdf2-sha256$1000$" + salt16 + "$" + std::string(2, 'b'),   // 1-byte hash
      "pbkdf2-sha256$1000$" + salt16 + "$" + std::string(66, 'b'),  // 33-byte hash
      "pbkdf2-sha256$10000001$" + salt16 + "$" + hash32,            // more than 10 million iterations
      "pbkdf2-sha256$2000000000$" + salt16 + "$" + hash32,
  };
  for (const std::string& stored : refused) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(password_hash::Verify("", stored)) << stored;
    EXPECT_FALSE(password_hash::Verify("abc", stored)) << stored;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << stored;
  }
  // With the program's own minimum a count below 600000 is refused too, and one at it is accepted.
  const std::string quick = password_hash::Hash("abc", kFastIterations);
  ASSERT_TRUE(password_hash::Verify("abc", quick));
  password_hash::SetMinimumIterations(kProgramMinimum);
  EXPECT_EQ(password_hash::MinimumIterations(), 600000);
  EXPECT_FALSE(password_hash::Verify("abc", quick));
  EXPECT_TRUE(password_hash::Verify("abc", password_hash::Hash("abc", 600000)));
  password_hash::SetMinimumIterations(1);
}

TEST(Settings, DefaultsAndParsing) {
  Settings defaults = ParseSettings("");
  EXPECT_EQ(defaults.DefaultDevicePassword, "000000");
  EXPECT_EQ(defaults.AdminPasswordHash, "");

  Settings parsed = ParseSettings(
      "# comment\ndefault_device_password = 123456\r\nfuture_key=1\nadmin_password_hash=plaintext\n");
  EXPECT_EQ(parsed.DefaultDevicePassword, "123456");
  EXPECT_EQ(parsed.AdminPasswordHash, "") << "a plain text is no stored form and is ignored";
  ASSERT_EQ(parsed.OtherLines.size(), 2u);
  EXPECT_EQ(parsed.OtherLines[1], "future_key=1");

  const char* badPasswords[] = {"12345", "1234567", "12345a", ""};
  for (const char* bad : badPasswords) {
    EXPECT_EQ(ParseSettings(std::string("default_device_password=") + bad).DefaultDevicePassword, "000000") << bad;
  }
}

TEST(Settings, LinesEndInCrLfOrCrLfAlike) {
  const struct {
    const char* endings;
    const char* eol;
  } cases[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endings);
    const std::string eol = c.eol;
    const std::string text = "# set by hand" + eol + "default_device_password=246810" + eol + eol + "future_key=1" + eol +
                             "admin_password_hash=";
    const Settings parsed = ParseSettings(text);
    EXPECT_EQ(parsed.DefaultDevicePassword, "246810");
    EXPECT_EQ(parsed.OtherLines, (std::vector<std::string>{"# set by hand", "future_key=1"}));
  }
  // Endings mixed in one file, and a CR LF pair split by nothing else: one line ending each.
  const Settings mixed = ParseSettings("a=1\r\rdefault_device_password=135790\n\r\nb=2\r");
  EXPECT_EQ(mixed.DefaultDevicePassword, "135790");
  EXPECT_EQ(mixed.OtherLines, (std::vector<std::string>{"a=1", "b=2"}));
}

TEST(Settings, SaveKeepsUnknownLinesAndRoundTrips) {
  testsupport::TempFolder dir;
  const std::string path = SettingsPath(dir.Path());
  {
    std::ofstream out(path);
    out << "future_key=42\ndefault_device_password=654321\n";
  }
  Settings settings = LoadSettings(path);
  ASSERT_TRUE(SetAdminPassword(settings, "secret", kFastIterations));
  ASSERT_TRUE(SaveSettings(settings, path));
  Settings again = LoadSettings(path);
  EXPECT_EQ(again.DefaultDevicePassword, "654321");
  EXPECT_EQ(again.OtherLines, std::vector<std::string>{"future_key=42"});
  EXPECT_TRUE(CheckAdminPassword(again, "secret"));
  EXPECT_FALSE(CheckAdminPassword(again, "Secret"));
}

TEST(Settings, NoAdministratorPasswordAcceptsNothing) {
  Settings settings;
  EXPECT_FALSE(CheckAdminPassword(settings, ""));
  EXPECT_FALSE(CheckAdminPassword(settings, "000000"));
  ASSERT_TRUE(SetAdminPassword(settings, "abcdef", kFastIterations));
  EXPECT_TRUE(CheckAdminPassword(settings, "abcdef"));
  ASSERT_TRUE(SetAdminPassword(settings, "", kFastIterations));
  EXPECT_EQ(settings.AdminPasswordHash, "");
  EXPECT_FALSE(CheckAdminPassword(settings, ""));
}

}  // namespace

namespace {

TEST(SetAdminPasswordCommand, StoresClearsAndRefuses) {
  testsupport::TempFolder folder;
  const std::filesystem::path dir = folder.Path();
  std::ostringstream out;
  std::istringstream six("abc123\n");
  EXPECT_EQ(RunSetAdminPassword(six, out, dir.string(), 1000), 0);
  Settings stored = LoadSettings(SettingsPath(dir.string()));
  EXPECT_TRUE(CheckAdminPassword(stored, "abc123"));

  std::istringstream five("abc12\n");
  EXPECT_NE(RunSetAdminPassword(five, out, dir.string(), 1000), 0);
  EXPECT_TRUE(CheckAdminPassword(LoadSettings(SettingsPath(dir.string())), "abc123")) << "a refused one changes nothing";

  {
    testsupport::FailingRandomSource noRandom;
    std::istringstream other("zzz999\n");
    EXPECT_NE(RunSetAdminPassword(other, out, dir.string(), 1000), 0);
    Settings kept = LoadSettings(SettingsPath(dir.string()));
    EXPECT_TRUE(CheckAdminPassword(kept, "abc123")) << "a password that cannot be hashed changes nothing";
    std::ifstream file(SettingsPath(dir.string()));
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("zzz999"), std::string::npos);
  }

  std::istringstream empty("\n");
  EXPECT_EQ(RunSetAdminPassword(empty, out, dir.string(), 1000), 0);
  EXPECT_FALSE(CheckAdminPassword(LoadSettings(SettingsPath(dir.string())), "abc123"));
}

}  // namespace

namespace {

// What can stand where the settings file belongs and is not a settings file: the start-up reads none of
// it, neither blocking on a pipe nor filling memory from a device or a huge file, tells the user once and
// goes on with the defaults; the password command refuses to write over it. Each is left as it was.
TEST(SettingsFile, NotASettingsFileIsToldAndLeftAsItIs) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& file, const fs::path& folder)> make;
  };
  const auto huge = [](const fs::path& at) {
    std::ofstream(at) << "default_device_password=123456\n";
    fs::resize_file(at, kMaxSettingsBytes + 1);  // sparse: no disk space taken
  };
  const std::vector<Case> cases = {
      {"a pipe", [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a huge file", [&huge](const fs::path& file, const fs::path&) { huge(file); }},
      {"a link to /dev/zero", [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); }},
      {"a link to a huge file",
       [&huge](const fs::path& file, const fs::path& folder) {
         huge(folder / "big.txt");
         fs::create_symlink(folder / "big.txt", file);
       }},
      {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempFolder folder;
    const fs::path file = SettingsPath(folder.Path());
    c.make(file, folder.Path());
    const fs::file_status before = fs::symlink_status(file);

    ui::HeadlessMessageBox messages;
    const Settings settings = LoadStartupSettings(folder.Path(), &messages);
    EXPECT_EQ(settings.DefaultDevicePassword, "000000");
    EXPECT_TRUE(settings.AdminPasswordHash.empty());
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Transcript()[0].text, SettingsUnreadableMessage(file.string()));
    EXPECT_NE(messages.Transcript()[0].text.find(file.string()), std::string::npos);
    EXPECT_EQ(messages.Transcript()[0].title, "Settings");

    std::ostringstream out;
    std::istringstream six("abc123\n");
    EXPECT_EQ(RunSetAdminPassword(six, out, folder.Path(), kFastIterations), 1);
    EXPECT_NE(out.str().find("cannot be read"), std::string::npos) << out.str();
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    if (fs::is_regular_file(fs::symlink_status(file))) {
      EXPECT_EQ(fs::file_size(file), kMaxSettingsBytes + 1);
    }
  }

  // A sound file, or none, is read without a word.
  testsupport::TempFolder folder;
  ui::HeadlessMessageBox messages;
  EXPECT_EQ(LoadStartupSettings(folder.Path(), &messages).DefaultDevicePassword, "000000");
  std::ofstream(SettingsPath(folder.Path())) << "default_device_password=123456\n";
  EXPECT_EQ(LoadStartupSettings(folder.Path(), &messages).DefaultDevicePassword, "123456");
  EXPECT_EQ(messages.Count(), 0);
}

}  // namespace
