// Decoding pushed pictures beside the window thread.

#include "UPictureDecoder.h"

#include <utility>

#include "UHandleZudirir.h"
#include "UImageInfo.h"
#include "UMessages.h"
#include "UParamNames.h"
#include "UPicture.h"
#include "UZudirir.h"

namespace {

template <class F>
void ForEachPicture(const std::vector<uint8_t>& message, F&& visit) {
  if (AcceptReply(message.data(), static_cast<uint32_t>(message.size())) != TReplyAcceptance::Walk) return;
  if (ReadMsgHeader(message.data()).MsgNumber != MSG_TRANSIT) return;
  WalkPayload(message.data() + MsgHeaderSize, static_cast<uint32_t>(message.size() - MsgHeaderSize),
              [&](const TZudirirParam& param) {
                if (param.Id == PARAM_TRANSIT_IMAGE_BW || param.Id == PARAM_TRANSIT_IMAGE_COL) {
                  visit(static_cast<size_t>(param.Value - message.data()), param);
                }
              });
}

// Whether the dispatcher stops at this error: a picture too large is listed
// as such and the rest of its message goes on; any other error ends it.
bool EndsMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const EPictureTooLarge&) {
    return false;
  } catch (...) {
    return true;
  }
}

// A message's decoded pictures, in the order of their records, with the
// suffix of their file name.
using TPictureOrder = std::vector<std::pair<size_t, const char*>>;

// Saved under the name the window gives a pane's picture: from the
// picture's information block, else from the time now.
void SavePictures(TDecodedPictures& pictures, const TPictureOrder& order, const std::string& folder,
                  TPictureSaver& saver) {
  for (const auto& [offset, suffix] : order) {
    TDecodedPicture& picture = pictures[offset];
    if (picture.Error) {
      if (EndsMessage(picture.Error)) return;
      continue;
    }
    if (picture.Image.isNull()) continue;
    try {
      TImageInfo info;
      std::vector<std::string> lines;
      ShowImageInfoText(picture.Bytes, info, lines, false, true);
      picture.SaveText = saver.SaveNew(picture.Bytes, ImageFileName(info, suffix, folder, Now()));
      picture.Save = TSaveOutcome::Saved;
    } catch (const std::exception& error) {
      picture.SaveText = error.what();
      picture.Save = TSaveOutcome::Failed;
    } catch (...) {
      picture.SaveText = "Unknown error";
      picture.Save = TSaveOutcome::Failed;
    }
  }
}

}  // namespace

TPictureDecoder::TPictureDecoder(TPictureSaver& saver, QObject* parent) : QObject(parent), Saver_(saver) {
  for (int i = 0; i < Threads; ++i) Workers_.emplace_back([this] { Run(); });
}

TPictureDecoder::~TPictureDecoder() {
  {
    std::lock_guard<std::mutex> hold(Lock_);
    Stopping_ = true;
  }
  Wake_.notify_all();
  TurnWake_.notify_all();
  for (std::thread& worker : Workers_) worker.join();
}

QImage TPictureDecoder::DecodeForView(const std::vector<uint8_t>& jpeg, const std::shared_ptr<TPixelBuffers>& buffers) {
  const TPixelLayout layout = JpegPixelLayout(jpeg.data(), jpeg.size());
  std::unique_ptr<uint8_t[]> pixels = buffers->Take(layout.Bytes());
  DecodeJpegPixelsInto(jpeg.data(), jpeg.size(), layout, pixels.get());
  // The image owns the pixels without a copy and gives them back when the
  // last copy of it goes, on whichever thread that is.
  struct TLent {
    std::shared_ptr<TPixelBuffers> Buffers;
    std::unique_ptr<uint8_t[]> Pixels;
    size_t Bytes;
  };
  uint8_t* const data = pixels.get();
  auto* lent = new TLent{buffers, std::move(pixels), layout.Bytes()};
  return QImage(
      data, layout.Width, layout.Height, static_cast<qsizetype>(layout.RowBytes()),
      layout.Channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888,
      [](void* info) {
        auto* back = static_cast<TLent*>(info);
        back->Buffers->Give(std::move(back->Pixels), back->Bytes);
        delete back;
      },
      lent);
}

bool TPictureDecoder::HasPictures(const std::vector<uint8_t>& message) {
  bool any = false;
  ForEachPicture(message, [&any](size_t, const TZudirirParam&) { any = true; });
  return any;
}

void TPictureDecoder::Submit(uint64_t key, const std::vector<uint8_t>& message, const TPictureSaving& saving) {
  {
    std::lock_guard<std::mutex> hold(Lock_);
    Queue_.push_back(TJob{key, message, saving, NextTurn_++});
    Known_[key] = false;
  }
  Wake_.notify_one();
}

bool TPictureDecoder::Pending(uint64_t key) const {
  std::lock_guard<std::mutex> hold(Lock_);
  const auto it = Known_.find(key);
  return it != Known_.end() && !it->second;
}

std::shared_ptr<const TDecodedPictures> TPictureDecoder::Take(uint64_t key) {
  std::lock_guard<std::mutex> hold(Lock_);
  const auto it = Done_.find(key);
  if (it == Done_.end()) return nullptr;
  std::shared_ptr<const TDecodedPictures> pictures = std::move(it->second);
  Done_.erase(it);
  Known_.erase(key);
  return pictures;
}

size_t TPictureDecoder::Jobs() const {
  std::lock_guard<std::mutex> hold(Lock_);
  return Known_.size();
}

bool TPictureDecoder::WaitForTurn(const TJob& job) {
  std::unique_lock<std::mutex> hold(Lock_);
  TurnWake_.wait(hold, [this, &job] { return Stopping_ || WritingTurn_ == job.Turn; });
  return !Stopping_;
}

void TPictureDecoder::EndTurn() {
  {
    std::lock_guard<std::mutex> hold(Lock_);
    ++WritingTurn_;
  }
  TurnWake_.notify_all();
}

void TPictureDecoder::Run() {
  for (;;) {
    TJob job;
    {
      std::unique_lock<std::mutex> hold(Lock_);
      Wake_.wait(hold, [this] { return Stopping_ || !Queue_.empty(); });
      if (Stopping_) return;
      job = std::move(Queue_.front());
      Queue_.pop_front();
    }
    auto pictures = std::make_shared<TDecodedPictures>();
    TPictureOrder order;
    ForEachPicture(job.Message, [this, &pictures, &order](size_t offset, const TZudirirParam& param) {
      order.emplace_back(offset, param.Id == PARAM_TRANSIT_IMAGE_BW ? "_BW" : "_COL");
      TDecodedPicture& decoded = (*pictures)[offset];
      try {
        decoded.Bytes = ParamImageBytes(param);
        decoded.Image = DecodeForView(decoded.Bytes, Buffers_);
      } catch (...) {
        decoded.Error = std::current_exception();
      }
    });
    // Decoding goes on beside another job's writing; the writing itself
    // keeps the order of listing.
    if (!WaitForTurn(job)) return;
    if (job.Saving.On) SavePictures(*pictures, order, job.Saving.Folder, Saver_);
    EndTurn();
    {
      std::lock_guard<std::mutex> hold(Lock_);
      Done_[job.Key] = std::move(pictures);
      Known_[job.Key] = true;
    }
    // Queued to the window thread; dropped there if this object is gone.
    QMetaObject::invokeMethod(this, [this] { emit decoded(); }, Qt::QueuedConnection);
  }
}
