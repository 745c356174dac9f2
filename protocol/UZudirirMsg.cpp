// Message record, builder and wire layout.

#include "UZudirir.h"

#include <algorithm>
#include <cstring>

void TFormZudirir::InitMsg(TZudirirMsg& msg, uint32_t msgNumber, uint32_t targetChannel) {
  msg.HeaderSize = MsgHeaderSize;
  msg.MsgNumber = msgNumber;
  msg.SourceChannel = 0xFFFFFFFF;
  msg.TargetChannel = targetChannel;
  msg.Status = 0;
  msg.PayloadSize = 0;
  msg.Payload.clear();
}

void TFormZudirir::AddParam(TZudirirMsg& msg, uint32_t id, uint32_t count, const uint32_t* values) {
  // The record starts at word PayloadSize / 4, not Payload.size(), so the builder calls append in
  // the order they are made.
  const size_t w = msg.PayloadSize / 4;
  msg.Payload.resize(w + count + 2, 0);
  msg.Payload[w] = id;
  // The length word counts value bytes only, not the id and length words: count 3 writes 12 here,
  // while PayloadSize grows by 20.
  msg.Payload[w + 1] = count * 4;
  for (uint32_t i = 0; i < count; ++i) msg.Payload[w + 2 + i] = values[i];
  msg.PayloadSize += (count + 2) * 4;
}

void TFormZudirir::AddWord(TZudirirMsg& msg, uint32_t value) {
  const size_t w = msg.PayloadSize / 4;
  msg.Payload.resize(w + 1, 0);
  msg.Payload[w] = value;
  msg.PayloadSize += 4;
}

void TFormZudirir::AddString(TZudirirMsg& msg, std::string_view text) {
  const size_t w = msg.PayloadSize / 4;
  const size_t n = text.size();
  // For example, n 3 gives k 1, with the zero in the top byte; n 4 gives k 2, so "ABCD" fills one
  // word and a whole zero word follows.
  const size_t k = (n + 4) / 4;  // text plus at least one zero byte, word aligned
  msg.Payload.resize(w + k, 0);
  // Bytes go into the words in wire order (little-endian), whatever the host.
  for (size_t i = 0; i < n; ++i) {
    // The words added by resize start at zero, so OR-ing each byte in is enough; byte i lands in
    // word i / 4 at bit 8 * (i % 4).
    uint32_t& word = msg.Payload[w + i / 4];
    word |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * (i % 4));
  }
  msg.PayloadSize += static_cast<uint32_t>(k * 4);
}

uint32_t ReadWordLE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void WriteWordLE(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

std::vector<uint8_t> SerializeMsg(const TZudirirMsg& msg) {
  // Sized from PayloadSize, with every byte zeroed first, so any payload word not written below
  // goes out as zeros.
  std::vector<uint8_t> out(MsgHeaderSize + msg.PayloadSize, 0);
  WriteWordLE(out.data() + MsgOffset::HeaderSize, msg.HeaderSize);
  WriteWordLE(out.data() + MsgOffset::MsgNumber, msg.MsgNumber);
  WriteWordLE(out.data() + MsgOffset::SourceChannel, msg.SourceChannel);
  WriteWordLE(out.data() + MsgOffset::TargetChannel, msg.TargetChannel);
  WriteWordLE(out.data() + MsgOffset::Status, msg.Status);
  WriteWordLE(out.data() + MsgOffset::PayloadSize, msg.PayloadSize);
  // Only words both present in Payload and covered by PayloadSize are copied; a shorter Payload
  // leaves the tail of out zero.
  const size_t words = std::min<size_t>(msg.Payload.size(), msg.PayloadSize / 4);
  for (size_t i = 0; i < words; ++i) WriteWordLE(out.data() + MsgOffset::Payload + 4 * i, msg.Payload[i]);
  return out;
}

void WriteFragmentHeader(uint8_t* out, const TFragmentHeader& header) {
  WriteWordLE(out + FragmentOffset::FragmentCount, header.FragmentCount);
  WriteWordLE(out + FragmentOffset::FragmentIndex, header.FragmentIndex);
  WriteWordLE(out + FragmentOffset::FragmentLength, header.FragmentLength);
  WriteWordLE(out + FragmentOffset::MessageLength, header.MessageLength);
  std::memcpy(out + FragmentOffset::Reserved, header.Reserved, sizeof header.Reserved);
  std::memcpy(out + FragmentOffset::TargetMAC, header.TargetMAC, sizeof header.TargetMAC);
}

TFragmentHeader ReadFragmentHeader(const uint8_t* in) {
  TFragmentHeader h;
  h.FragmentCount = ReadWordLE(in + FragmentOffset::FragmentCount);
  h.FragmentIndex = ReadWordLE(in + FragmentOffset::FragmentIndex);
  h.FragmentLength = ReadWordLE(in + FragmentOffset::FragmentLength);
  h.MessageLength = ReadWordLE(in + FragmentOffset::MessageLength);
  std::memcpy(h.Reserved, in + FragmentOffset::Reserved, sizeof h.Reserved);
  std::memcpy(h.TargetMAC, in + FragmentOffset::TargetMAC, sizeof h.TargetMAC);
  return h;
}

std::vector<std::vector<uint8_t>> FragmentMessage(const std::vector<uint8_t>& wire,
                                                  const uint8_t targetMac[8]) {
  const uint32_t total = static_cast<uint32_t>(wire.size());
  // Rounds up, with at least one datagram even for an empty wire: 0 bytes give count 1, 1440 give
  // 1, and 1441 give 2.
  const uint32_t count = std::max<uint32_t>(1, (total + MaxFragmentData - 1) / MaxFragmentData);
  std::vector<std::vector<uint8_t>> datagrams;
  datagrams.reserve(count);
  uint32_t sent = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t remaining = total - sent;
    TFragmentHeader h;
    h.FragmentCount = count;
    h.FragmentIndex = i;
    // Every datagram is full (1472 bytes) except the last; with 1441 wire bytes, fragment 0
    // carries 1440 and fragment 1 has FragmentLength 33, carrying 1 byte.
    h.FragmentLength = std::min(remaining + FragmentHeaderSize, MaxDatagramSize);
    h.MessageLength = total;
    // The same eight MAC bytes go into every fragment of the message, so targetMac must point to
    // eight bytes.
    std::memcpy(h.TargetMAC, targetMac, 8);
    std::vector<uint8_t> dgram(h.FragmentLength, 0);
    WriteFragmentHeader(dgram.data(), h);
    const uint32_t slice = h.FragmentLength - FragmentHeaderSize;
    std::memcpy(dgram.data() + FragmentHeaderSize, wire.data() + sent, slice);
    // sent advances by each slice, so the next fragment starts where this one ended, and remaining
    // reaches 0 after the last.
    sent += slice;
    datagrams.push_back(std::move(dgram));
  }
  return datagrams;
}
