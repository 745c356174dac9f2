#pragma once
// Decodes the pictures of pushed messages on threads of their own, ahead of
// their listing, so that the window thread only shows them. Decoding is most
// of the work of a plate read; with it beside the window thread, a site's
// cameras are listed as fast as the decoding threads go. Two threads: one
// keeps up with a site, the second takes over while the first waits for a
// core the window or another program holds.
//
// A job is one message: the decoder walks its records as the dispatcher
// does and decodes each pushed picture (IMAGE_BW, IMAGE_COL) into the pixels
// a pane shows, or keeps the error that decoding it raised, to be raised
// again where the dispatcher would have raised it. Results are found by the
// record's offset in the message.

#include <QImage>
#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct TDecodedPicture {
  std::vector<uint8_t> Bytes;  // the picture's bytes as received
  QImage Image;                // its pixels; null when Error is set
  std::exception_ptr Error;
};
// A message's pictures by the offset of their record's value in it.
using TDecodedPictures = std::map<size_t, TDecodedPicture>;

class TPictureDecoder : public QObject {
  Q_OBJECT
public:
  static constexpr int Threads = 2;
  explicit TPictureDecoder(QObject* parent = nullptr);
  ~TPictureDecoder() override;

  // Whether a message has pictures to decode.
  static bool HasPictures(const std::vector<uint8_t>& message);
  // Queues message (copied) under key.
  void Submit(uint64_t key, const std::vector<uint8_t>& message);
  // Submitted and not decoded yet.
  bool Pending(uint64_t key) const;
  // The pictures of a decoded message, taken out; null when key is unknown.
  std::shared_ptr<const TDecodedPictures> Take(uint64_t key);
  size_t Jobs() const;

signals:
  // A job is done (delivered on the window thread).
  void decoded();

private:
  void Run();
  struct TJob {
    uint64_t Key;
    std::vector<uint8_t> Message;
  };
  mutable std::mutex Lock_;
  std::condition_variable Wake_;
  std::deque<TJob> Queue_;
  std::map<uint64_t, std::shared_ptr<const TDecodedPictures>> Done_;
  std::map<uint64_t, bool> Known_;  // submitted and not taken: done or not
  bool Stopping_ = false;
  std::vector<std::thread> Workers_;
};
