// Pictures and pushed transits: the information block placed where the test
// tool reads it, the recognition settings text in every form the tool
// parses, and a transit message the tools can walk.

#include <gtest/gtest.h>

#include <set>

#include "UHandleZudirir.h"
#include "UImageInfo.h"
#include "UParamNames.h"
#include "UPicture.h"
#include "USimCapture.h"
#include "USimHttp.h"
#include "USimImageInfo.h"
#include "USimPicture.h"

namespace {

TEST(SimPicture, InfoBlockReplacesTheJfifHeader) {
  TSimRaster r;
  r.Width = 16;
  r.Height = 8;
  // A flat grey 16×8 raster is enough to get a valid JPEG for InsertInfoBlock to rewrite.
  r.Pixels.assign(16 * 8, 128);
  const std::vector<uint8_t> plain = EncodeJpeg(r, 80);
  ASSERT_GE(plain.size(), 20u);
  // Byte 3 is the second byte of the APP0 marker FF E0 that follows the SOI marker FF D8.
  EXPECT_EQ(plain[3], 0xE0);  // the encoder's JFIF header
  const std::string text = "S_PLATE=AB123CD\r\nI_SN=7\r\nS_NETBIOSNAME=CAM1\r\n";
  const std::vector<uint8_t> j = InsertInfoBlock(plain, text);
  // Bytes 4 and 5 hold the new segment's big-endian length. As with any JPEG segment, the length
  // counts its own two bytes, so it is text size + 2.
  const size_t len = (size_t{j[4]} << 8) | j[5];
  EXPECT_EQ(len, text.size() + 2);
  EXPECT_EQ(std::string(j.begin() + 6, j.begin() + 6 + static_cast<ptrdiff_t>(text.size())), text);
  // Here the text is 17 + 8 + 20 = 45 bytes. The output drops the first 20 bytes of plain and adds
  // a new SOI, marker and length (6 bytes), so it is plain.size() + 31 bytes long.
  EXPECT_EQ(j.size(), plain.size() - 20 + 6 + text.size());  // SOI and the 18-byte JFIF segment go
  // The rewritten file must still decode as a picture, and the tools' reader must find the fields
  // in it.
  const TJpegPicture pic = DecodeJpeg(j.data(), j.size());
  EXPECT_EQ(pic.Width, 16);
  TImageInfo info;
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadImageInfo(j.data(), j.size(), info, lines));
  EXPECT_EQ(info.Plate, "AB123CD");
  EXPECT_EQ(info.SerialNumber, 7);

  // Too long a text is cut at a character boundary and still decodes.
  std::string huge(70000, 'a');
  huge.replace(65532, 2, "\xC3\xA9");
  const std::vector<uint8_t> big = InsertInfoBlock(plain, huge);
  // A segment can carry at most 65535 - 2 = 65533 text bytes. Keeping 65533 would split the
  // two-byte character at 65532..65533, so the cut comes before it and leaves 65532 bytes.
  EXPECT_EQ((big[4] << 8) | big[5], 65532 + 2);
  // Input that is not a JPEG throws EJpegError rather than producing output.
  EXPECT_THROW(InsertInfoBlock({1, 2, 3}, text), EJpegError);
}

TEST(SimPicture, OcrCfgTextInTheFormsTheToolReads) {
  struct Case {
    const char* name;
    const char* ini;
    const char* text;
    TSearchWindow window;
    TCharSizeLimits limits;
  } cases[] = {
      {"percent lane",
       "[PLATE LOCATOR]\nPercLaneLeft=5\nPercLaneRight=95\nPercLaneUp=30\nPercLaneDown=90\n"
       "[PLATE CHAR SIZE LIMITS]\nCharMinWidth=8\nCharMaxWidth=40\nCharMinHeight=12\nCharMaxHeight=60\n",
       "Mode(Std UDLR:(30,90,5,95) Ch:8x12 40x60", {5, 30, 95, 90, true}, {8, 40, 12, 60}},
      {"pixels", "[SEARCH WINDOW]\nWinMinX=10\nWinMinY=20\nWinMaxX=630\nWinMaxY=460\n",
       "Win:(10,20) (630,460) Ch:0x0 0x0", {10, 20, 630, 460, false}, {0, 0, 0, 0}},
      {"pixels with defaults", "[search window]\nWinMinY=0x10\n", "Win:(0,16) (2147483647,2147483647) Ch:0x0 0x0",
       {0, 16, 2147483647, 2147483647, false}, {}},
      {"empty window section falls back to the lane", "[SEARCH WINDOW]\n[PLATE LOCATOR]\n[OCR]\nMode=Fast lane\n",
       "Mode(Fastlane UDLR:(0,100,0,100) Ch:0x0 0x0", {0, 0, 100, 100, true}, {}},
      {"empty file", "", "Mode(Std UDLR:(0,100,0,100) Ch:0x0 0x0", {0, 0, 100, 100, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Percent windows print as UDLR, that is up, down, left, right: 30,90,5,95 in the first case.
    // Section names match regardless of case, and "0x10" is read as 16. Missing pixel bounds
    // become 2147483647. An empty window section falls back to the lane form, where "Fast lane"
    // loses its space, and an empty file gives Std over 0..100.
    const std::string text = OcrCfgText(c.ini);
    EXPECT_EQ(text, c.text);
    TSearchWindow w;
    TCharSizeLimits l;
    // ParseOcrCfg must read back from the produced text the same window and limits, so the writer
    // and the tool's reader agree.
    ParseOcrCfg(text, w, l);
    EXPECT_EQ(w, c.window);
    EXPECT_EQ(l, c.limits);
  }
}

TEST(SimPicture, TransitMessageHoldsTheReadAndBothPictures) {
  // Index 1 is the second camera, which, as the comment below notes, gives its window in pixels.
  TSimCameraConfig c = DefaultCameraConfig(1, 210001, 0x7F00000B, 0xFF000000, 0x7F000001);
  TSimCamera cam(c, DefaultFiles(FileIdentityOf(c)), 0);
  std::string summary;
  // When a summary pointer is given, it receives a text that, as checked below, includes the
  // plate.
  const TZudirirMsg m = BuildTransit(cam, {EncodeDateTime({2024, 5, 6, 12, 34, 56, 789}), 0}, &summary);
  const std::vector<uint8_t> w = SerializeMsg(m);
  ASSERT_LT(w.size(), 1048320u);  // fits a tool's buffer
  // AcceptReply must classify the serialized message as one to walk, the way a tool would take it.
  EXPECT_EQ(AcceptReply(w.data(), static_cast<uint32_t>(w.size())), TReplyAcceptance::Walk);
  std::map<std::string, std::string> named;
  std::vector<uint8_t> bw, col;
  // Each record is named as the test tool names it. The two picture records are also kept as bytes
  // for the image checks.
  WalkParams(w.data(), static_cast<uint32_t>(w.size()), [&](const TZudirirParam& p) {
    named[NameParam(p, TParamTool::TestTool).Name] = NameParam(p, TParamTool::TestTool).Value;
    if (p.Id == PARAM_TRANSIT_IMAGE_BW) bw = ParamImageBytes(p);
    if (p.Id == PARAM_TRANSIT_IMAGE_COL) col = ParamImageBytes(p);
  });
  for (const char* key : {"SERIAL_NUMBER", "NETBIOSNAME", "DATE", "TIME", "PLATE", "PLATE_COUNTRY", "SPEED", "CLASS",
                          "CLASS_STRING", "DIRECTION", "TRANSIT_ID", "OCRSCORE", "PLATE_MIN_X", "PLATE_MAX_Y",
                          "IMAGE_BW", "IMAGE_COL"})
    EXPECT_TRUE(named.count(key)) << key;
  EXPECT_EQ(named["DATE"], "2024-05-06");
  // The first transit built for a camera gets transit id 1.
  EXPECT_EQ(named["TRANSIT_ID"], "1");
  EXPECT_EQ(named["PLATE_COUNTRY"], "F");
  TImageInfo a, b;
  std::vector<std::string> lines;
  // Both pictures carry an information block whose plate matches the message's PLATE record, so
  // the message and its pictures describe one read.
  ASSERT_TRUE(ReadImageInfo(bw.data(), bw.size(), a, lines));
  ASSERT_TRUE(ReadImageInfo(col.data(), col.size(), b, lines));
  EXPECT_EQ(a.Plate, named["PLATE"]);
  EXPECT_EQ(b.Plate, named["PLATE"]);
  EXPECT_EQ(std::to_string(a.PlateMinX), named["PLATE_MIN_X"]);
  // Camera 2 states its window in pixels.
  EXPECT_FALSE(a.SearchWindow.Percent);
  EXPECT_EQ(DecodeJpeg(col.data(), col.size()).Width, 800);
  EXPECT_NE(summary.find(named["PLATE"]), std::string::npos);

  // The next transit is a new read.
  const TZudirirMsg m2 = BuildTransit(cam, {EncodeDateTime({2024, 5, 6, 12, 35, 0, 0}), 0});
  // The set collects the transit id of each message. Two distinct values show that the second
  // BuildTransit made a new transit rather than repeating the first.
  std::set<std::string> plates;
  for (const TZudirirMsg* msg : {&m, &m2}) {
    const std::vector<uint8_t> bytes = SerializeMsg(*msg);
    WalkParams(bytes.data(), static_cast<uint32_t>(bytes.size()), [&](const TZudirirParam& p) {
      if (p.Id == PARAM_TRANSIT_ID) plates.insert(ParamInteger(p));
    });
  }
  EXPECT_EQ(plates.size(), 2u);
}

TEST(SimPicture, ChunksCoverTheMessage) {
  std::vector<uint8_t> w(1001);
  for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<uint8_t>(i);
  for (int n : {1, 3, 7, 2000}) {
    SCOPED_TRACE(n);
    // SplitChunks yields min(n, size) pieces, none empty, and they join back into the original.
    // For example, n = 2000 on 1001 bytes gives 1001 one-byte chunks.
    const auto chunks = SplitChunks(w, n);
    EXPECT_EQ(chunks.size(), static_cast<size_t>(std::min(n, 1001)));
    std::vector<uint8_t> joined;
    for (const auto& c : chunks) {
      EXPECT_FALSE(c.empty());
      joined.insert(joined.end(), c.begin(), c.end());
    }
    EXPECT_EQ(joined, w);
  }
}

TEST(SimHttp, BasicCredentials) {
  // "fieldtech:fieldtech"
  const std::string good = "Basic ZmllbGR0ZWNoOmZpZWxkdGVjaA==";
  EXPECT_TRUE(BasicAuthMatches(good, "fieldtech", "fieldtech"));
  // The scheme word is matched regardless of case, and extra spaces around the token are accepted.
  EXPECT_TRUE(BasicAuthMatches("basic  ZmllbGR0ZWNoOmZpZWxkdGVjaA== ", "fieldtech", "fieldtech"));
  EXPECT_FALSE(BasicAuthMatches(good, "fieldtech", "other"));
  // Another scheme, an undecodable token and an empty header are all refused, even when the
  // expected credentials are empty.
  EXPECT_FALSE(BasicAuthMatches("Bearer ZmllbGR0ZWNoOmZpZWxkdGVjaA==", "fieldtech", "fieldtech"));
  EXPECT_FALSE(BasicAuthMatches("Basic !!!", "fieldtech", "fieldtech"));
  EXPECT_FALSE(BasicAuthMatches("", "", ""));
  std::string out;
  // Base64Decode is checked directly on a short input.
  ASSERT_TRUE(Base64Decode("YTpi", out));
  EXPECT_EQ(out, "a:b");
}

}  // namespace
