#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "common/password_hash.h"
#include "common/settings.h"

namespace {

constexpr int kFastIterations = 1000;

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
  EXPECT_GE(password_hash::kDefaultIterations, 600000);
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

TEST(Settings, SaveKeepsUnknownLinesAndRoundTrips) {
  const auto dir = std::filesystem::temp_directory_path() / ("talvex_settings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = SettingsPath(dir.string());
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
  std::filesystem::remove_all(dir);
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
  const auto dir = std::filesystem::temp_directory_path() / ("talvex_admin_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ostringstream out;
  std::istringstream six("abc123\n");
  EXPECT_EQ(RunSetAdminPassword(six, out, dir.string(), 1000), 0);
  Settings stored = LoadSettings(SettingsPath(dir.string()));
  EXPECT_TRUE(CheckAdminPassword(stored, "abc123"));

  std::istringstream five("abc12\n");
  EXPECT_NE(RunSetAdminPassword(five, out, dir.string(), 1000), 0);
  EXPECT_TRUE(CheckAdminPassword(LoadSettings(SettingsPath(dir.string())), "abc123")) << "a refused one changes nothing";

  std::istringstream empty("\n");
  EXPECT_EQ(RunSetAdminPassword(empty, out, dir.string(), 1000), 0);
  EXPECT_FALSE(CheckAdminPassword(LoadSettings(SettingsPath(dir.string())), "abc123"));
  std::filesystem::remove_all(dir);
}

}  // namespace
