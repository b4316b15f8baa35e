/*
 * Checks the answers of qxp_fopen for folders, ordinary files, missing paths and null arguments.
 * The fixture gives each test a new empty folder and deletes it afterwards, so the files of one
 * test are not seen by another.
 */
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

TEST_F(FileOpen, AMissingFileOrANullArgumentGivesNull) {
  // The parent folder does not exist, so even wb, which creates files, has nowhere to create one.
  const std::string missing = (dir / "none" / "k.txt").string();
  EXPECT_EQ(qxp_fopen(missing.c_str(), "rb"), nullptr);
  EXPECT_EQ(qxp_fopen(missing.c_str(), "wb"), nullptr);
  EXPECT_EQ(qxp_fopen(nullptr, "rb"), nullptr);
  EXPECT_EQ(qxp_fopen((dir / "k.txt").string().c_str(), nullptr), nullptr);
}

}  // namespace
