// The reply dispatcher: the one handler of every reply and pushed message.
// It checks that a message is complete and acceptable, routes the four
// record-less replies to their features, and otherwise walks the parameter
// records, storing what describes the device and showing pictures; pushed
// MSG_TRANSIT messages are listed one line per record.

#include <QPlainTextEdit>

#include "UCommandErrors.h"
#include "UDateTime.h"
#include "UErrors.h"
#include "UDeviceRecord.h"
#include "UDeviceStatus.h"
#include "UEventServer.h"
#include "UHandleZudirir.h"
#include "UImageInfo.h"
#include "UMain.h"
#include "UMessages.h"
#include "UParamNames.h"
#include "UPicture.h"
#include "UPictureBox.h"
#include "UQtBridge.h"
#include "UZudirir.h"

bool TFormMain::HandleReply(const uint8_t* reply, uint32_t length) {
  const TReplyAcceptance acceptance = AcceptReply(reply, length);
  if (acceptance == TReplyAcceptance::Incomplete) return false;
  if (acceptance == TReplyAcceptance::Ignored) return true;

  const TZudirirMsg header = ReadMsgHeader(reply);
  const uint8_t* payload = reply + MsgHeaderSize;
  if (acceptance == TReplyAcceptance::NoRecords) {
    switch (header.MsgNumber) {
      case MSG_READ_FILE:
        ShowFileContents(payload, header.PayloadSize);
        break;
      case MSG_GET_ERRORS:
        ShowErrorReport(payload, header.PayloadSize);
        break;
      case MSG_ERASE_ERRORS:
        MemoErrors->clear();
        break;
      case MSG_LIST_FILES:
        ShowFileList(payload, header.PayloadSize);
        break;
      default:
        break;
    }
    return true;
  }

  const bool transit = header.MsgNumber == MSG_TRANSIT;
  if (transit) ServerCounters.Read(PeerAddress, Now());
  // What the message tells about a camera is gathered in a record of its
  // own: CurrentDevice is the selected camera and stays that camera's.
  TDeviceInfo reported;
  TDeviceStatus status;  // what only the list shows
  WalkPayload(payload, header.PayloadSize, [&](const TZudirirParam& param) {
    TNamedParam named = NameParam(param, TParamTool::TestTool);
    uint64_t valueBytes = param.HeldLength();
    if (param.Id == PARAM_IMAGE) {
      // The reply's channel says which pane the picture belongs to.
      if (header.SourceChannel <= 1) {
        const int kind = static_cast<int>(header.SourceChannel);
        ShowPicture(kind, ParamImage(param), true, true);
      }
    } else if (param.Id == PARAM_TRANSIT_IMAGE_BW || param.Id == PARAM_TRANSIT_IMAGE_COL) {
      const int kind = param.Id == PARAM_TRANSIT_IMAGE_BW ? 0 : 1;
      TJpegPicture picture;
      QImage decoded;  // when the event server decoded it ahead
      const TDecodedPicture* ready = Server->PreparedPicture(static_cast<size_t>(param.Value - reply));
      try {
        if (ready) {
          if (ready->Error) std::rethrow_exception(ready->Error);
          decoded = ready->Image;
          picture.Bytes = ready->Bytes;
          picture.Width = decoded.width();
          picture.Height = decoded.height();
        } else {
          picture = ParamImage(param);
        }
      } catch (const EPictureTooLarge& error) {
        // Listed, neither shown nor saved; the rest of the message goes on.
        named.Value = error.what();
        valueBytes = named.Value.size();
        ServerCounters.Failed(PeerAddress);
      }
      if (!picture.Empty()) {
        if (decoded.isNull()) {
          ShowPicture(kind, picture, false, true);
        } else {
          ShowPicture(kind, decoded, std::move(picture.Bytes), false, true);
        }
      }
      // A picture decoded ahead was saved there, as saving was when it
      // arrived; one decoded here is saved here.
      TSaveOutcome saved = ready ? ready->Save : TSaveOutcome::NotSaved;
      std::string savedText = ready ? ready->SaveText : std::string();
      if (!ready && !picture.Empty() && SaveImages) {
        const std::string name =
            ImageFileName(kind == 0 ? ImageInfo1 : ImageInfo2, kind == 0 ? "_BW" : "_COL", SaveFolder, Now());
        try {
          savedText = Server->Saver().SaveNew(PicturePane(kind)->Bytes(), name);
          saved = TSaveOutcome::Saved;
        } catch (const std::exception& error) {
          savedText = error.what();
          saved = TSaveOutcome::Failed;
        }
      }
      // A picture that cannot be saved says so in its line, and the rest of
      // the message is still listed.
      if (saved == TSaveOutcome::Saved) {
        named.Value = std::move(savedText);
        ServerCounters.PictureSaved(PeerAddress);
      } else if (saved == TSaveOutcome::Failed) {
        named.Value = "Error: picture not saved: " + savedText;
        ServerCounters.Failed(PeerAddress);
      }
      if (saved != TSaveOutcome::NotSaved) valueBytes = named.Value.size();  // the line shows the file's name
    } else {
      StoreDeviceParam(param, named, reported);
      StoreStatusParam(param, status);
      // The clock reading of "Read" arrives this way.
      if (param.Id == PARAM_TIME) CurrentDevice.DeviceTime = reported.DeviceTime;
    }
    if (transit) AddMessageLine(PeerAddress, named.Name, named.Value, valueBytes);
  });

  // The camera's row, by its serial number, or a new one.
  if (header.MsgNumber == MSG_DEVICE_INFO) GridDevices->WriteRow(reported, status);
  return true;
}

namespace {

// Runs an exchange; an error of the network or of a decoder leaves it with
// the camera and the command beside its own message.
template <class F>
auto OnCamera(const char* command, const std::string& host, const std::string& mac, F&& exchange) {
  try {
    return exchange();
  } catch (const EZudirirError& error) {
    throw EZudirirError(error.ClassName, WithCameraContext(error.what(), CameraLabel(host, mac), command));
  }
}

}  // namespace

bool TFormMain::CommandUdp(const char* command, const std::string& host, const std::string& mac,
                           const TZudirirMsg& msg, const uint8_t*& reply, int replyWaitCount) {
  return OnCamera(command, host, mac, [&] {
    return Zudirir().ExchangeUdp(host, mac, msg, reply, replyWaitCount,
                                 [this](const uint8_t* bytes, uint32_t length) { return HandleReply(bytes, length); });
  });
}

uint32_t TFormMain::CommandTcp(const char* command, const std::string& host, const TZudirirMsg& msg) {
  return OnCamera(command, host, std::string(), [&] {
    return Zudirir().ExchangeTcp(host, msg,
                                 [this](const uint8_t* bytes, uint32_t length) { return HandleReply(bytes, length); });
  });
}
