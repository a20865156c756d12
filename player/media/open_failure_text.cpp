#include "player/media/open_failure_text.h"

#include "app/file_messages.h"
#include "app/techmod2.h"

OpenFailureText Open_Failure_Text(const Techmod2& tm, OpenFailure kind, const QString& path, const QString& shown) {
  const QString gap = tm.CrLf + tm.CrLf;
  switch (kind) {
    case OpenFailure::None:
      return {};
    case OpenFailure::NotFound:
      return {QStringLiteral("File ") + shown + QLatin1Char(' ') + tm.Msg(1022, "Not Found !"), false};
    case OpenFailure::NotReady:
      return {QStringLiteral("Drive ") + Drive_Of(path) + QLatin1Char(' ') + tm.Msg(1002, "Not Ready ..."), true};
    case OpenFailure::BadContent:
      return {tm.Msg(kMsgBadContent.number, QString::fromUtf8(kMsgBadContent.english)) + gap + shown, false};
    case OpenFailure::NotRegular:
      return {tm.Msg(kMsgNotRegularFile.number, QString::fromUtf8(kMsgNotRegularFile.english)) + gap + shown, false};
    case OpenFailure::Other:
      break;
  }
  return {tm.Msg(1003, "ERROR reading Drive") + QLatin1Char(' ') + Drive_Of(path) + gap +
              QStringLiteral("or INCORRECT CD/FLOPPY DISK for file :") + gap + shown,
          true};
}

OpenFailure Song_Failure_Kind(MidiFileError error) {
  switch (error) {
    case MidiFileError::NotMidi:
    case MidiFileError::BadHeader:
    case MidiFileError::UnsupportedFormat:
    case MidiFileError::BadDivision:
    case MidiFileError::TooLarge:
      return OpenFailure::BadContent;
    case MidiFileError::NotFound:
    case MidiFileError::NoFileName:
    case MidiFileError::ReadFailed:
      return OpenFailure::NotReady;
    default:
      return OpenFailure::Other;
  }
}
