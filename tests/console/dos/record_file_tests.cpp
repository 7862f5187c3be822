// Files of fixed-size records: counting, reading, seeking, writing, and the names that
// must fail at once rather than open (directories, FIFOs, devices).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/dos/record_file.h"
#include "tests/console/dos/dos_fixture.h"

namespace tincta {
namespace {

using testing::FixedClock;
using testing::make_dos;
using testing::TempTree;

// Passed to every Reset and Rewrite here and also the length of buf_, so one Read fills the buffer
// exactly.
constexpr std::size_t kRecord = 272;

// Record n is filled with the byte n, so a read shows which record it got.
std::string records(int count, std::size_t extra_bytes = 0) {
  // The extra bytes form a tail shorter than a record. Their value 0x7f differs from the record
  // numbers the tests use, so a read that strayed into the tail would show.
  std::string out;
  for (int n = 0; n < count; ++n) out.append(kRecord, static_cast<char>(n));
  out.append(extra_bytes, '\x7f');
  return out;
}

// Members are built in the order they are declared. dos_ takes the root of tree_ and clock_, so it
// has to stay below both.
class RecordFileTest : public ::testing::Test {
 protected:
  TempTree tree_;
  FixedClock clock_;
  Dos dos_ = make_dos(tree_.root(), clock_);
  std::vector<std::uint8_t> buf_ = std::vector<std::uint8_t>(kRecord);
};

// 2800 / 272 is 10 with 80 bytes over. FileSize drops that remainder, and the ten reads leave the
// position at byte 2720, where too little is left for an eleventh record.
TEST_F(RecordFileTest, CountsOnlyWholeRecordsAndShortLastReadFails) {
  tree_.write("BASES.DAT", records(10, 80));  // 2800 bytes
  RecordFile f;
  ASSERT_EQ(f.Reset(dos_, "BASES.DAT", kRecord), kOk);
  // Starts at a value that no size can have, so a FileSize that reports kOk without storing a
  // count is noticed.
  std::int64_t count = -1;
  ASSERT_EQ(f.FileSize(count), kOk);
  EXPECT_EQ(count, 10);
  for (int n = 0; n < 10; ++n) {
    ASSERT_EQ(f.Read(buf_), kOk) << n;
    EXPECT_EQ(buf_.front(), n);
    EXPECT_EQ(buf_.back(), n);
  }
  // The 80 bytes left over must give an error, not a success with a partly filled buffer.
  EXPECT_EQ(f.Read(buf_), kDiskReadError);
  EXPECT_EQ(f.Close(), kOk);
}

TEST_F(RecordFileTest, SeekMovesToZeroBasedRecord) {
  tree_.write("BASES.DAT", records(5));
  RecordFile f;
  ASSERT_EQ(f.Reset(dos_, "BASES.DAT", kRecord), kOk);
  // Record 3 starts at byte 3 * 272 = 816. A seek that counted from one would read the byte 2
  // here.
  ASSERT_EQ(f.Seek(3), kOk);
  ASSERT_EQ(f.Read(buf_), kOk);
  EXPECT_EQ(buf_[0], 3);
  ASSERT_EQ(f.Seek(0), kOk);
  ASSERT_EQ(f.Read(buf_), kOk);
  EXPECT_EQ(buf_[0], 0);
  ASSERT_EQ(f.Seek(5), kOk);  // at the end: allowed, reading is not
  EXPECT_EQ(f.Read(buf_), kDiskReadError);
}

TEST_F(RecordFileTest, RewriteTruncatesAndWritesRecords) {
  tree_.write("OUT.DAT", records(7));
  RecordFile f;
  ASSERT_EQ(f.Rewrite(dos_, "OUT.DAT", kRecord), kOk);
  std::int64_t count = -1;
  ASSERT_EQ(f.FileSize(count), kOk);
  // The seven old records are gone as soon as Rewrite returns, before anything is written.
  EXPECT_EQ(count, 0);
  const std::vector<std::uint8_t> a(kRecord, 'A'), b(kRecord, 'B');
  ASSERT_EQ(f.Write(a), kOk);
  ASSERT_EQ(f.Write(b), kOk);
  // Going back to record 0 and writing B replaces A in place. The file then holds B twice: Seek
  // cut nothing off, and the second record survived the overwrite.
  ASSERT_EQ(f.Seek(0), kOk);
  ASSERT_EQ(f.Write(b), kOk);
  ASSERT_EQ(f.Close(), kOk);
  EXPECT_EQ(tree_.read("OUT.DAT"), std::string(2 * kRecord, 'B'));
}

TEST_F(RecordFileTest, OpensUpperCaseNameOfLowerCaseFile) {
  tree_.write("quorvane.dat", records(1));
  RecordFile f;
  ASSERT_EQ(f.Reset(dos_, "QUORVANE.DAT", kRecord), kOk);
  EXPECT_EQ(f.Read(buf_), kOk);
}

TEST_F(RecordFileTest, ReadOnlyFileOpensForReadingAndRefusesWrites) {
  tree_.write("TINCTA.CFG", records(1));
  ASSERT_EQ(::chmod(tree_.path("TINCTA.CFG").c_str(), 0444), 0);
  RecordFile f;
  // Reset has to succeed although the file's mode grants no writing. The refusal comes later, from
  // Write.
  ASSERT_EQ(f.Reset(dos_, "TINCTA.CFG", kRecord), kOk);
  EXPECT_EQ(f.Read(buf_), kOk);
  ASSERT_EQ(f.Seek(0), kOk);
  EXPECT_EQ(f.Write(buf_), kAccessDenied);
  f.Close();

  RecordFile g;
  EXPECT_EQ(g.Rewrite(dos_, "TINCTA.CFG", kRecord), kAccessDenied);
  // The refused Rewrite must fail before it truncates, so the record is still there.
  EXPECT_EQ(tree_.read("TINCTA.CFG"), records(1));
}

TEST_F(RecordFileTest, NamesThatAreNotRegularFilesFailAtOnce) {
  tree_.mkdir("ADIR");
  ASSERT_EQ(::mkfifo(tree_.path("PIPE").c_str(), 0600), 0);
  const struct {
    const char* name;
    int error;
  } cases[] = {
      {"MISSING.DAT", kFileNotFound},
      {"NODIR\\MISSING.DAT", kPathNotFound},
      {"1:\\MISSING.DAT", kPathNotFound},
      {"ADIR", kAccessDenied},
      {"PIPE", kAccessDenied},  // no writer: an ordinary open would block or read nothing
      {"/dev/null", kAccessDenied},
  };
  for (const auto& c : cases) {
    RecordFile f;
    EXPECT_EQ(f.Reset(dos_, c.name, kRecord), c.error) << c.name;
    EXPECT_FALSE(f.is_open()) << c.name;
    // Rewrite is tried on the names that exist but are no regular files. A name that is merely
    // absent is a different case for a call that starts a new file.
    if (c.error == kAccessDenied) {
      RecordFile g;
      EXPECT_EQ(g.Rewrite(dos_, c.name, kRecord), c.error) << c.name;
    }
  }
}

TEST_F(RecordFileTest, OperationsOnClosedFileReportNotOpen) {
  // Never opened, so each operation has to check for that state itself and return its own error.
  RecordFile f;
  std::int64_t count = 0;
  EXPECT_EQ(f.Read(buf_), kFileNotOpen);
  EXPECT_EQ(f.Write(buf_), kFileNotOpen);
  EXPECT_EQ(f.Seek(0), kFileNotOpen);
  EXPECT_EQ(f.FileSize(count), kFileNotOpen);
  EXPECT_EQ(f.Close(), kFileNotOpen);
}

TEST_F(RecordFileTest, MovedFileKeepsItsPositionAndSourceIsClosed) {
  tree_.write("BASES.DAT", records(3));
  RecordFile f;
  ASSERT_EQ(f.Reset(dos_, "BASES.DAT", kRecord), kOk);
  ASSERT_EQ(f.Read(buf_), kOk);
  // One record has been read, so the position is at record 1. Had the move reopened or rewound the
  // file, the next read would give 0.
  RecordFile g = std::move(f);
  EXPECT_FALSE(f.is_open());
  ASSERT_EQ(g.Read(buf_), kOk);
  EXPECT_EQ(buf_[0], 1);
}

}  // namespace
}  // namespace tincta
