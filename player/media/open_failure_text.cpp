/*
 * Turns a failed open into the message to show and the choice whether to offer a retry.
 * songFailureKind sorts a song reader's error into the failure kinds that openFailureText puts
 * into words.
 */
#include "player/media/open_failure_text.h"

#include "app/file_messages.h"
#include "app/services.h"

OpenFailureText openFailureText(const Services& services, OpenFailure kind, const QString& path, const QString& shown) {
  const QString gap = services.crLf + services.crLf;
  switch (kind) {
    case OpenFailure::None:
      return {};
    case OpenFailure::NotFound:
      return {QStringLiteral("File ") + shown + QLatin1Char(' ') + services.msg(1022, "Not Found !"), false};
    case OpenFailure::NotReady:
      return {QStringLiteral("Drive ") + driveOf(path) + QLatin1Char(' ') + services.msg(1002, "Not Ready ..."), true};
    case OpenFailure::BadContent:
      return {services.msg(kMsgBadContent.number, QString::fromUtf8(kMsgBadContent.english)) + gap + shown, false};
    case OpenFailure::NotRegular:
      return {services.msg(kMsgNotRegularFile.number, QString::fromUtf8(kMsgNotRegularFile.english)) + gap + shown,
              false};
    // Leaves the switch for the general drive message below, which offers a retry.
    case OpenFailure::Other:
      break;
  }
  return {services.msg(1003, "ERROR reading Drive") + QLatin1Char(' ') + driveOf(path) + gap +
              QStringLiteral("or INCORRECT CD/FLOPPY DISK for file :") + gap + shown,
          true};
}

OpenFailure songFailureKind(MidiFileError error) {
  switch (error) {
    case MidiFileError::NotMidi:
    case MidiFileError::BadHeader:
    case MidiFileError::UnsupportedFormat:
    case MidiFileError::BadDivision:
    case MidiFileError::TooLarge:
      return OpenFailure::BadContent;
    // A song reader's NotFound becomes NotReady, not OpenFailure::NotFound: the user then reads
    // "Drive ... Not Ready" with a retry, where OpenFailure::NotFound would name the file and
    // offer none.
    case MidiFileError::NotFound:
    case MidiFileError::NoFileName:
    case MidiFileError::ReadFailed:
      return OpenFailure::NotReady;
    default:
      return OpenFailure::Other;
  }
}
