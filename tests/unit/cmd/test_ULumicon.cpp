/*
 * Checks that LumiconMain fails the run when its output stream refuses every write. The help
 * request then returns 1 and names the write error on the error stream, while the same request to
 * a working stream returns 0, prints only the usage line and leaves the error stream empty.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "ULumicon.h"

namespace {

// Standard output on a full disk: every write fails.
class TFullDisk : public std::streambuf {
protected:
  // Returning eof from overflow and 0 from xsputn makes every insertion fail and set the stream's
  // badbit, which the run must notice.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(LumiconMain, OutputThatCannotBeWrittenFailsTheRun) {
  TFullDisk disk;
  std::ostream full(&disk);
  std::ostringstream err;
  EXPECT_EQ(LumiconMain({"-?"}, full, err), 1);
  EXPECT_EQ(err.str(), "EWriteError: Cannot write the output.\n");

  std::ostringstream out, quiet;
  EXPECT_EQ(LumiconMain({"-?"}, out, quiet), 0);
  EXPECT_EQ(out.str(), "usage: lumicon.exe [-?] [-ip:<ipaddr>] [-udp:<msgno>] [-tcp:<msgno>]\n");
  EXPECT_EQ(quiet.str(), "");
}

}  // namespace
