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
//
// With saving on, the job also writes its decoded pictures to disk, so that
// the window thread never waits for a file. Jobs write one after the other
// in the order they were submitted, which is the order of listing: of two
// pictures with one name, the one listed first keeps the plain name. As the
// dispatcher would, a job stops writing at a picture whose error ends its
// message.

#include <QImage>
#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "UPictureSaver.h"
#include "UPixelBuffers.h"

// Whether and where a job saves its pictures, as it was when submitted.
struct TPictureSaving {
  bool On = false;
  std::string Folder;
};

enum class TSaveOutcome { NotSaved, Saved, Failed };

struct TDecodedPicture {
  std::vector<uint8_t> Bytes;  // the picture's bytes as received
  QImage Image;                // its pixels; null when Error is set
  std::exception_ptr Error;
  TSaveOutcome Save = TSaveOutcome::NotSaved;
  std::string SaveText;  // Saved: the file's name; Failed: why not
};
// A message's pictures by the offset of their record's value in it.
using TDecodedPictures = std::map<size_t, TDecodedPicture>;

class TPictureDecoder : public QObject {
  Q_OBJECT
public:
  static constexpr int Threads = 2;
  // Pixel buffers kept for the next pictures: about what the messages
  // decoded ahead and the two panes hold at once.
  static constexpr size_t KeptBuffers = 8;
  // saver names and writes the files; it outlives the decoder.
  explicit TPictureDecoder(TPictureSaver& saver, QObject* parent = nullptr);
  ~TPictureDecoder() override;

  // A JPEG picture's pixels as a pane shows them, in memory from buffers
  // and given back there when the image is let go of; decoding errors throw
  // as the protocol's decoding does.
  static QImage DecodeForView(const std::vector<uint8_t>& jpeg, const std::shared_ptr<TPixelBuffers>& buffers);
  // Whether a message has pictures to decode.
  static bool HasPictures(const std::vector<uint8_t>& message);
  // Queues message (copied) under key; its pictures are saved as saving says.
  void Submit(uint64_t key, const std::vector<uint8_t>& message, const TPictureSaving& saving = {});
  // Submitted and not decoded yet.
  bool Pending(uint64_t key) const;
  // The pictures of a decoded message, taken out; null when key is unknown.
  std::shared_ptr<const TDecodedPictures> Take(uint64_t key);
  size_t Jobs() const;
  // The pixel buffers kept for later pictures, freed (the server has gone
  // quiet); pictures still shown give theirs back as usual.
  void ReleaseKeptBuffers() { Buffers_->Release(); }

signals:
  // A job is done (delivered on the window thread).
  void decoded();

private:
  void Run();
  struct TJob {
    uint64_t Key;
    std::vector<uint8_t> Message;
    TPictureSaving Saving;
    uint64_t Turn;  // its place in the order of writing
  };
  // Waits until the jobs submitted before job have written; false when the
  // decoder stops meanwhile.
  bool WaitForTurn(const TJob& job);
  void EndTurn();
  TPictureSaver& Saver_;
  // Shared with the images decoded into them, which may outlive the decoder.
  std::shared_ptr<TPixelBuffers> Buffers_ = std::make_shared<TPixelBuffers>(KeptBuffers);
  mutable std::mutex Lock_;
  std::condition_variable Wake_;
  std::deque<TJob> Queue_;
  std::map<uint64_t, std::shared_ptr<const TDecodedPictures>> Done_;
  std::map<uint64_t, bool> Known_;  // submitted and not taken: done or not
  bool Stopping_ = false;
  uint64_t NextTurn_ = 0;     // given to the next job submitted
  uint64_t WritingTurn_ = 0;  // the job whose turn it is to write
  std::condition_variable TurnWake_;
  std::vector<std::thread> Workers_;
};
