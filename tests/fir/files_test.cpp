// The coefficient and settings files (save, then load back, in both locales) and the reader of external
// coefficient files, as a table of small files with each message verbatim.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fir/mod_fir.h"
#include "fir_fixture.h"
#include "ui/format.h"

namespace {

constexpr int kDev = 9;

// Binary mode keeps CR LF as two bytes on platforms that translate line ends. A file that can't be
// opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next call reads them; an older file is truncated.
void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// n values 0.001 x k joined by `sep`, with `end` after the last one.
std::string Values(int n, const std::string& sep, const std::string& end, const std::string& point = ".") {
  std::string s;
  for (int k = 0; k < n; ++k) {
    // Adding 1000 and dropping the leading 1 pads to three digits: k = 7 gives "1007", then "007",
    // so "0.007". This holds up to k = 999.
    std::string v = "0" + point + std::to_string(1000 + k).substr(1);  // 0.000, 0.001, ...
    s += v + (k + 1 < n ? sep : end);
  }
  return s;
}

TEST(ExternalFirReader, SmallFiles) {
  const std::string taps = " File wrong, use one of the followings taps:\r\n256, 288, 320, 352, 384, 416, 448, 480, 512";
  struct Case {
    const char* what;
    std::string bytes;
    bool csv;
    std::string message;  // "" accepted
    int count;            // values read
  };
  // The counts show where reading stops. An out-of-range value is still counted (the 4 leaves 1),
  // text that is no number is not (20 good values leave 20), and a 513th value is never stored.
  // Messages are compared exactly, so the trailing blank in " File wrong " for input that is too
  // short or has no separator matters.
  const Case cases[] = {
      {"txt CR LF", Values(256, "\r\n", "\r\n"), false, "", 256},
      {"txt LF, decimal commas", Values(288, "\n", "\n", ","), false, "", 288},
      {"txt CR and blank lines", Values(256, "\r\r\n\n", ""), false, "", 256},
      {"txt no final line end", Values(512, "\r\n", ""), false, "", 512},
      {"txt first byte a line end", "\r\n" + Values(256, "\r\n", "\r\n"), false, " File wrong", 0},
      {"txt 255", Values(255, "\r\n", "\r\n"), false, " File wrong, min num of Taps = 256", 255},
      {"txt 300", Values(300, "\r\n", "\r\n"), false, taps, 300},
      {"txt 513", Values(513, "\r\n", "\r\n"), false, " File wrong, max num of Taps = 512", 512},
      {"txt a 4", "4\r\n" + Values(255, "\r\n", ""), false, " File wrong, coefficient out of range (<=-4 or >=+4)", 1},
      {"txt a -4", Values(10, "\r\n", "\r\n") + "-4\r\n", false,
       " File wrong, coefficient out of range (<=-4 or >=+4)", 11},
      {"txt 3.999999", "3.999999\n-3.999999\n" + Values(254, "\n", ""), false, "", 256},
      {"txt exponent form", "1E-07\n2.5e+00\n" + Values(254, "\n", ""), false, "", 256},
      {"txt garbage", Values(20, "\n", "\n") + "0.5x\n" + Values(235, "\n", ""), false, " File wrong", 20},
      {"txt partial text", "12abc\n" + Values(255, "\n", ""), false, " File wrong", 0},
      {"csv semicolons", Values(256, ";", ""), true, "", 256},
      {"csv semicolons, decimal commas", Values(256, ";", ";", ","), true, "", 256},
      {"csv semicolons, final line end", Values(256, ";", "\r\n"), true, "", 256},
      {"csv commas", Values(320, ",", ""), true, "", 320},
      {"csv lines", Values(256, "\r\n", "\r\n"), true, "", 256},
      {"csv 513 with the last one", Values(513, ";", ""), true, " File wrong, max num of Taps = 512", 512},
      {"csv short", "0.1;0.2", true, " File wrong ", 0},
      {"csv no separator", std::string(40, '1'), true, " File wrong ", 0},
      {"one byte", "1", false, " File wrong ", 0},
  };
  for (const Case& c : cases) {
    const ExternalFirRead r = ReadExternalFir(c.bytes, c.csv, false);
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(static_cast<int>(r.values.size()), c.count) << c.what;
    if (c.message.empty()) {
      // The index counts steps of 32 taps from 256: 288 gives 1 and 512 gives 8.
      EXPECT_EQ(r.tapsIndex, (c.count - 256) / 32) << c.what;
    }
  }
  // 0.25 and 0,25 are the same value in either locale.
  for (bool comma : {false, true}) {
    // Two literals and 254 generated values make 256, the smallest accepted count.
    const ExternalFirRead r = ReadExternalFir("0.25\n0,25\n" + Values(254, "\n", ""), false, comma);
    ASSERT_EQ(r.message, "");
    EXPECT_EQ(r.values[0], 0.25);
    EXPECT_EQ(r.values[1], 0.25);
    // The generated values start at index 2 with 0.000, so index 3 holds 0.001.
    EXPECT_EQ(r.values[3], 0.001);
  }
}

struct FirFilesTest : ::testing::Test {
  FirFilesTest() {
    firtest::InstallGrid(t.app);
    t.app.shell.CurrentDevice = kDev;
    // The folder has to exist first, because opening a file for writing does not create its
    // directories.
    std::filesystem::create_directories(t.base.File("FIR"));
  }
  testsupport::LinkTestApp t;
};

TEST_F(FirFilesTest, SaveWritesTheCoefficientsAndTheSettingsFile) {
  App& app = t.app;
  app.fir.FirSettingsApplied[kDev][2] = firtest::Settings(kFirTypeBandPass, 8, 500, 2000);
  for (bool comma : {false, true}) {
    app.shell.DecimalComma = ToBool16(comma);
    const std::string path = t.base.File(comma ? "FIR/Mid.txt" : "FIR/Mid.TXT");
    t.services.files.QueueResult(path);
    ModFir(app).SaveFirFiles(6);
    EXPECT_EQ(t.services.files.Requests().back().filter, "FIR(*.Txt)|*.txt");
    EXPECT_EQ(t.services.files.Requests().back().initialFolder, t.base.File("FIR"));
    // Byte for byte what the design's coefficients print as.
    const FirDesign d = ModFir(app).DesignFirForExport(2);
    std::string expected;
    for (int i = 0; i < 512; ++i) expected += ui::FormatNumber(d.Coefs[i], comma ? ',' : '.') + "\r\n";
    const std::string text = Slurp(path);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.find(comma ? '.' : ','), std::string::npos);
    // Read back by the import reader, the same values.
    const ExternalFirRead back = ReadExternalFir(text, false, comma);
    ASSERT_EQ(back.message, "");
    // The tolerance leaves room for the rounding of the printed decimals.
    for (int i = 0; i < 512; ++i) ASSERT_NEAR(back.values[i], d.Coefs[i], 1e-15 * (1 + std::abs(d.Coefs[i])));
  }
  // Six 16-bit fields, low byte first: taps index 8, type 2 (band pass), high-pass edge 0x01F4 =
  // 500, low-pass edge 0x07D0 = 2000, window 1, attenuation index 59, then the name. The explicit
  // length 15 is needed because the literal contains zero bytes.
  EXPECT_EQ(Slurp(t.base.File("FIR/Mid.chf")),
            std::string("\x08\x00\x02\x00\xF4\x01\xD0\x07\x01\x00\x3B\x00Mid", 15));

  // A long name is cut to 13 characters and three blanks; a longer old settings file is replaced whole.
  Spit(t.base.File("FIR/VeryLongCrossoverName.chf"), std::string(40, 'x'));
  t.services.files.QueueResult(t.base.File("FIR/VeryLongCrossoverName.txt"));
  ModFir(app).SaveFirFiles(6);
  const std::string chf = Slurp(t.base.File("FIR/VeryLongCrossoverName.chf"));
  // 12 bytes of settings and a 16-character name; anything above 28 would be left over from the
  // old 40-byte file.
  EXPECT_EQ(chf.size(), 28u);
  EXPECT_EQ(chf.substr(12), "VeryLongCross   ");

  // Without ".txt" the settings file still takes the chosen name's stem.
  t.services.files.QueueResult(t.base.File("FIR/Woofer"));
  ModFir(app).SaveFirFiles(6);
  EXPECT_EQ(Slurp(t.base.File("FIR/Woofer.chf")).substr(12), "Woofer");

  // Bypass: 1 and zeros.
  app.fir.FirSettingsApplied[kDev][0] = firtest::Settings(kFirTypeBypass, 0, 500, 2000);
  t.services.files.QueueResult(t.base.File("FIR/Flat.txt"));
  ModFir(app).SaveFirFiles(4);
  const std::string flat = Slurp(t.base.File("FIR/Flat.txt"));
  EXPECT_EQ(flat.substr(0, 6), "1\r\n0\r\n");
  // Taps index 0 means 256 values, each one digit and CR LF: 3 + 255 x 3 = 768 bytes.
  EXPECT_EQ(flat.size(), 3u + 255u * 3u);
}

TEST_F(FirFilesTest, AFailedDesignOrACancelSavesNothing) {
  App& app = t.app;
  app.fir.FirSettingsApplied[kDev][1] = firtest::Settings(kFirTypeBandPass, 8, 2000, 2000);
  t.services.files.QueueResult(t.base.File("FIR/Bad.txt"));
  ModFir(app).SaveFirFiles(5);
  EXPECT_EQ(t.services.messages.Texts(), std::vector<std::string>{"Wrong XOver paramaters"});
  EXPECT_FALSE(std::filesystem::exists(t.base.File("FIR/Bad.txt")));
  EXPECT_FALSE(std::filesystem::exists(t.base.File("FIR/Bad.chf")));
  t.services.files.QueueCancel();
  ModFir(app).SaveFirFiles(5);
  // Counting the folder's entries also catches a file saved under an unexpected name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.base.File("FIR")), {}), 0);
}

TEST_F(FirFilesTest, LoadTakesTheSettingsIntoTheEditedCopyAndRefusesBadFiles) {
  App& app = t.app;
  app.editor.CurrentChannel = 6;
  const FirSettings applied = firtest::Settings(kFirTypeLowPass, 2, 300, 3000);
  // Both copies start equal and differ from the file's record, so a change to either one shows.
  app.fir.FirSettingsApplied[kDev][2] = app.fir.FirSettingsEdit[kDev][2] = applied;
  auto load = [&](const std::string& name, const std::string& bytes) {
    // Empty bytes mean that no file is written, which is how the missing-file case is made.
    if (!bytes.empty()) Spit(t.base.File("FIR/" + name), bytes);
    t.services.files.QueueResult(t.base.File("FIR/" + name));
    ModFir(app).LoadFirSettingsFile(6);
  };
  const std::string mid("\x08\x00\x02\x00\xF4\x01\xD0\x07\x01\x00\x3B\x00Mid", 15);
  // Each entry spoils one thing in a good record: 11 bytes where 12 are the least, taps index 9,
  // type 5, window 11, attenuation 100, an edge of 0xFFFF (-1 as a signed 16-bit value), or the
  // wrong extension. Att.chf ends after 12 bytes, a length that is accepted, so its attenuation
  // alone is at fault.
  struct Bad {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"Short.chf", mid.substr(0, 11)},
      {"Taps.chf", std::string("\x09\x00", 2) + mid.substr(2)},
      {"Type.chf", std::string("\x08\x00\x05\x00", 4) + mid.substr(4)},
      {"Window.chf", mid.substr(0, 8) + std::string("\x0B\x00", 2) + mid.substr(10)},
      {"Att.chf", mid.substr(0, 10) + std::string("\x64\x00", 2)},
      {"Edge.chf", mid.substr(0, 4) + std::string("\xFF\xFF", 2) + mid.substr(6)},
      {"Mid.txt", mid},
      {"Missing.chf", ""},
  };
  for (const Bad& b : bad) {
    // Clearing here makes the count of 1 below belong to this file alone.
    t.services.messages.ClearTranscript();
    load(b.name, b.bytes);
    ASSERT_EQ(t.services.messages.Count(), 1) << b.name;
    EXPECT_EQ(t.services.messages.Transcript()[0].text, " File wrong") << b.name;
    EXPECT_EQ(t.services.messages.Transcript()[0].title, " Error") << b.name;
    EXPECT_EQ(app.fir.FirSettingsEdit[kDev][2], applied) << b.name;
    if (!b.bytes.empty()) {
      EXPECT_EQ(Slurp(t.base.File(std::string("FIR/") + b.name)), b.bytes) << "kept: " << b.name;
    }
  }
  t.services.messages.ClearTranscript();
  // The upper-case extension is accepted, and the name comes from the record ("Mid"), not from the
  // file's title.
  load("SETTINGS.CHF", mid);
  EXPECT_EQ(t.services.messages.Count(), 0);
  EXPECT_EQ(app.fir.FirSettingsEdit[kDev][2], firtest::Settings(kFirTypeBandPass, 8, 500, 2000, "Mid"));
  EXPECT_EQ(app.fir.FirSettingsApplied[kDev][2], applied);
  // The program's own files with a short name (12 bytes and up) load too.
  load("X.chf", mid.substr(0, 12));
  // A record without name bytes replaces the earlier "Mid" with an empty name.
  EXPECT_EQ(app.fir.FirSettingsEdit[kDev][2].Name, "");
  load("Ab.chf", mid.substr(0, 12) + "Ab");
  EXPECT_EQ(app.fir.FirSettingsEdit[kDev][2].Name, "Ab");
}

}  // namespace
