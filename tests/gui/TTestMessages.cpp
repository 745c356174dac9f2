/*
 * Builds camera wire messages apart from the window's own encoder: TTestMessage gathers records
 * into Payload and Bytes frames them behind a header of six 32-bit words. Free functions make a
 * device information reply, split a message into UDP fragments, and produce real or doctored JPEG
 * pictures. Every multi-byte word is written least significant byte first through PutWord.
 */
#include "TTestMessages.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstdio>

#include "UMessages.h"

namespace {
void PutWord(std::vector<uint8_t>& out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
}
}  // namespace

TTestMessage& TTestMessage::Record(uint32_t id, const std::vector<uint8_t>& value) {
  PutWord(Payload, id);
  PutWord(Payload, static_cast<uint32_t>(value.size()));
  Payload.insert(Payload.end(), value.begin(), value.end());
  while (Payload.size() % 4 != 0) Payload.push_back(0);
  return *this;
}

TTestMessage& TTestMessage::Word(uint32_t id, uint32_t value) {
  std::vector<uint8_t> bytes;
  PutWord(bytes, value);
  return Record(id, bytes);
}

TTestMessage& TTestMessage::Text(uint32_t id, const std::string& utf8) {
  std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
  // The terminating zero counts in Length: "ab" gives Length 3 and a value padded to 4 bytes.
  bytes.push_back(0);
  return Record(id, bytes);
}

TTestMessage& TTestMessage::Address(uint32_t id, const std::string& dotted) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  std::sscanf(dotted.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
  return Word(id, (a << 24) | (b << 16) | (c << 8) | d);
}

TTestMessage& TTestMessage::Mac(uint32_t id, const std::string& mac) {
  unsigned o[6] = {};
  std::sscanf(mac.c_str(), "%x-%x-%x-%x-%x-%x", &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
  std::vector<uint8_t> bytes;
  // Octets are stored last first, then padded with two zeros to 8 bytes: "00-0A-1B-2C-3D-4E"
  // becomes 4E 3D 2C 1B 0A 00 00 00.
  for (int i = 5; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(o[i]));
  bytes.push_back(0);
  bytes.push_back(0);
  return Record(id, bytes);
}

TTestMessage& TTestMessage::Raw(const std::vector<uint8_t>& bytes) {
  // No Id, Length or padding is added, so a test can place malformed or misaligned bytes.
  Payload.insert(Payload.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<uint8_t> TTestMessage::Bytes() const {
  std::vector<uint8_t> out;
  PutWord(out, HeaderSize);
  PutWord(out, MsgNumber);
  PutWord(out, SourceChannel);
  // The fourth header word is always zero.
  PutWord(out, 0);
  PutWord(out, Status);
  PutWord(out, static_cast<uint32_t>(Payload.size()));
  // A longer header than the usual 24 bytes is padded, so the message is whole.
  while (out.size() < HeaderSize) out.push_back(0);
  out.insert(out.end(), Payload.begin(), Payload.end());
  return out;
}

std::vector<uint8_t> DeviceInfoReply(const TTestCamera& camera) {
  TTestMessage m(MSG_DEVICE_INFO);
  // A zero serial number leaves the record out instead of writing 0.
  if (camera.SerialNumber != 0) m.Word(PARAM_SERIAL_NUMBER, static_cast<uint32_t>(camera.SerialNumber));
  m.Mac(PARAM_MAC_ADDRESS, camera.Mac)
      .Address(PARAM_IP_ADDRESS, camera.Ip)
      .Address(PARAM_NETMASK, camera.Netmask)
      .Address(PARAM_GATEWAY, camera.Gateway)
      .Word(PARAM_DHCP, camera.Dhcp ? 1 : 0)
      .Text(PARAM_NETBIOSNAME, camera.HostName)
      .Text(PARAM_DESCRIPTION, camera.Description)
      .Word(PARAM_TEMPERATURE, 41);  // a temperature, which only names itself
  return m.Bytes();
}

std::vector<std::vector<uint8_t>> ReplyDatagrams(const std::vector<uint8_t>& message) {
  const size_t slice = 1440;
  // Rounded up: a 3000-byte message gives 3 datagrams carrying 1440, 1440 and 120 bytes; an empty
  // message gives none.
  const uint32_t count = static_cast<uint32_t>((message.size() + slice - 1) / slice);
  std::vector<std::vector<uint8_t>> datagrams;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t from = i * slice;
    const size_t n = std::min(slice, message.size() - from);
    std::vector<uint8_t> d;
    PutWord(d, count);
    PutWord(d, i);
    // The third word is this datagram's size including its 32-byte fragment header, the fourth the
    // whole message's size.
    PutWord(d, static_cast<uint32_t>(n + 32));
    PutWord(d, static_cast<uint32_t>(message.size()));
    // Bytes 16 to 31 start as 0xFF and 16 to 23 are then zeroed, leaving 24 to 31 at 0xFF.
    d.resize(32, 0xFF);
    for (size_t k = 16; k < 24; ++k) d[k] = 0;
    d.insert(d.end(), message.begin() + static_cast<long>(from), message.begin() + static_cast<long>(from + n));
    datagrams.push_back(std::move(d));
  }
  return datagrams;
}

std::vector<uint8_t> TestJpeg(int width, int height, const std::vector<std::string>& infoLines) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(90, 90, 90));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.write(image);
  std::vector<uint8_t> bytes(jpeg.begin(), jpeg.end());
  if (infoLines.empty()) return bytes;
  // The camera's block replaces the JFIF header as the first APP0 segment.
  std::string text;
  for (const std::string& line : infoLines) text += line + "\r\n";
  // The segment length counts its own two bytes but not the marker: lines "ab" and "cd" give 8
  // text bytes and length 10.
  const size_t l = text.size() + 2;
  std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE0, static_cast<uint8_t>(l >> 8), static_cast<uint8_t>(l)};
  out.insert(out.end(), text.begin(), text.end());
  // Everything after the writer's two-byte start marker follows, its own segments included, so the
  // new segment comes first.
  out.insert(out.end(), bytes.begin() + 2, bytes.end());
  return out;
}

std::vector<uint8_t> AnnouncingSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  // Stops 8 bytes short of the end so every write stays in range; only the first baseline or
  // progressive frame marker is changed, and bytes with neither come back unchanged.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      // Offsets 5 to 8 past the marker's first byte hold height then width, big-endian, after the
      // two marker bytes, two length bytes and the precision byte.
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return jpeg;
}
