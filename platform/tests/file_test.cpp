#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "qx_platform.h"

namespace {

// A fresh folder under the system's temporary folder, removed with its content afterwards.
class FileOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory answers false for a folder that already exists, so a leftover of an earlier
    // run is passed over and the next n is tried, up to 999.
    for (int n = 0; n < 1000 && dir.empty(); ++n) {
      const std::filesystem::path p =
          base / ("qxp-fopen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + std::to_string(n));
      std::error_code ec;
      if (std::filesystem::create_directory(p, ec)) dir = p;
    }
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

TEST_F(FileOpen, AFolderNeverOpens) {
  const std::string folder = dir.string();
  // On POSIX systems plain fopen can open a folder with a read mode, so these modes matter as much
  // as the writing ones.
  for (const char* mode : {"rb", "r", "wb", "ab", "r+b"}) {
    SCOPED_TRACE(mode);
    FILE* file = qxp_fopen(folder.c_str(), mode);
    EXPECT_EQ(file, nullptr);
    if (file != nullptr) fclose(file);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(FileOpen, AFileOpensForWritingAndReading) {
  const std::string path = (dir / "k.txt").string();
  FILE* out = qxp_fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_GE(fputs("AZAZ", out), 0);
  EXPECT_EQ(fclose(out), 0);
  FILE* in = qxp_fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  char text[8] = {};
  EXPECT_EQ(fread(text, 1, sizeof(text) - 1, in), 4u);
  EXPECT_STREQ(text, "AZAZ");
  fclose(in);
}

// A read mode without 'b' reads as the Windows runtime's text mode does; with 'b', the bytes as
// they are. The same table runs against the runtime itself in the Windows build.
TEST_F(FileOpen, TextModeReadsAsTheWindowsRuntimeDoes) {
  const std::string z = "\x1A";       // Ctrl-Z
  const std::string wide(4095, 'x');  // a CR at the end of a 4096-byte buffer
  struct Case {
    std::string content;
    std::string text;  // what "r" and "rt" read
  };
  const Case cases[] = {
      {"ab" + z + "cd", "ab"},  // Ctrl-Z ends the input
      {z + "cd", ""},
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a\rb"},  // a lone CR stays
      {"ab\r", "ab\r"},  // also at the end of the file
      {"a\r" + z + "b", "a\r"},
      {"a\r\n" + z, "a\n"},
      {"a\r\r\nb", "a\r\nb"},
      {"a\n\rb", "a\n\rb"},
      {wide + "\r\ny", wide + "\ny"},
      {wide + "\ry", wide + "\ry"},
      {"", ""},
  };
  const std::string path = (dir / "t.txt").string();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    {
      FILE* out = qxp_fopen(path.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(fwrite(c.content.data(), 1, c.content.size(), out), c.content.size());
      EXPECT_EQ(fclose(out), 0);
    }
    for (const char* mode : {"r", "rt", "rb"}) {
      SCOPED_TRACE(mode);
      const std::string& expected = mode[1] == 'b' ? c.content : c.text;
      // By character, as the key file is read.
      FILE* in = qxp_fopen(path.c_str(), mode);
      ASSERT_NE(in, nullptr);
      std::string got;
      for (int ch = fgetc(in); ch != EOF; ch = fgetc(in)) got += static_cast<char>(ch);
      EXPECT_EQ(got, expected);
      EXPECT_NE(feof(in), 0);
      EXPECT_EQ(ferror(in), 0);
      EXPECT_EQ(fgetc(in), EOF);  // and the end stays
      EXPECT_EQ(fclose(in), 0);
      // In one block.
      in = qxp_fopen(path.c_str(), mode);
      ASSERT_NE(in, nullptr);
      std::string block(c.content.size() + 8, '\0');
      block.resize(fread(&block[0], 1, block.size(), in));
      EXPECT_EQ(block, expected);
      EXPECT_EQ(fclose(in), 0);
    }
  }
}

TEST_F(FileOpen, AMissingFileOrANullArgumentGivesNull) {
  // The parent folder does not exist, so even wb, which creates files, has nowhere to create one.
  const std::string missing = (dir / "none" / "k.txt").string();
  EXPECT_EQ(qxp_fopen(missing.c_str(), "rb"), nullptr);
  EXPECT_EQ(qxp_fopen(missing.c_str(), "wb"), nullptr);
  EXPECT_EQ(qxp_fopen(nullptr, "rb"), nullptr);
  EXPECT_EQ(qxp_fopen((dir / "k.txt").string().c_str(), nullptr), nullptr);
}

}  // namespace
