// Decoding pushed pictures beside the window thread.

#include "UPictureDecoder.h"

#include "UHandleZudirir.h"
#include "UMessages.h"
#include "UParamNames.h"
#include "UPicture.h"
#include "UZudirir.h"

namespace {

// The decoded pixels become the image's own, without a copy.
QImage ImageOf(TJpegPicture& picture) {
  if (picture.Width <= 0 || picture.Height <= 0) return QImage();
  auto* rgb = new std::vector<uint8_t>(std::move(picture.Rgb));
  return QImage(
      rgb->data(), picture.Width, picture.Height, static_cast<qsizetype>(picture.Width) * 3, QImage::Format_RGB888,
      [](void* owned) { delete static_cast<std::vector<uint8_t>*>(owned); }, rgb);
}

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

}  // namespace

TPictureDecoder::TPictureDecoder(QObject* parent) : QObject(parent) {
  for (int i = 0; i < Threads; ++i) Workers_.emplace_back([this] { Run(); });
}

TPictureDecoder::~TPictureDecoder() {
  {
    std::lock_guard<std::mutex> hold(Lock_);
    Stopping_ = true;
  }
  Wake_.notify_all();
  for (std::thread& worker : Workers_) worker.join();
}

bool TPictureDecoder::HasPictures(const std::vector<uint8_t>& message) {
  bool any = false;
  ForEachPicture(message, [&any](size_t, const TZudirirParam&) { any = true; });
  return any;
}

void TPictureDecoder::Submit(uint64_t key, const std::vector<uint8_t>& message) {
  {
    std::lock_guard<std::mutex> hold(Lock_);
    Queue_.push_back(TJob{key, message});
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
    ForEachPicture(job.Message, [&pictures](size_t offset, const TZudirirParam& param) {
      TDecodedPicture& decoded = (*pictures)[offset];
      try {
        TJpegPicture picture = ParamImage(param);
        decoded.Image = ImageOf(picture);
        decoded.Bytes = std::move(picture.Bytes);
      } catch (...) {
        decoded.Error = std::current_exception();
      }
    });
    {
      std::lock_guard<std::mutex> hold(Lock_);
      Done_[job.Key] = std::move(pictures);
      Known_[job.Key] = true;
    }
    // Queued to the window thread; dropped there if this object is gone.
    QMetaObject::invokeMethod(this, [this] { emit decoded(); }, Qt::QueuedConnection);
  }
}
