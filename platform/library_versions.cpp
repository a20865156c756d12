/*
 * Builds the library list and a one-line system description afresh on each call; the SoundFont's
 * entry shows its file name as the version, and its licence is derived from the name of the file
 * that path resolves to.
 */
#include "platform/library_versions.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>
#include <cdio/version.h>
#include <fluidsynth.h>
#include <gst/gst.h>
#include <taglib/taglib.h>

#include "platform/midi_synth.h"

QString soundFontLicence(const QString& path) {
  // Debian's default-GM.sf2 is a link to one of the others.
  const QString real = QFileInfo(path).canonicalFilePath();
  // canonicalFilePath() is empty for a file that does not exist; the name as given is judged then.
  const QString name = QFileInfo(real.isEmpty() ? path : real).fileName().toLower();
  if (name.startsWith(QLatin1String("fluidr3"))) return QStringLiteral("MIT");
  if (name.startsWith(QLatin1String("timgm6mb"))) return QStringLiteral("GPL-2.0");
  return QString();
}

std::vector<LibraryInfo> librariesInUse() {
  std::vector<LibraryInfo> out;
  out.push_back({QStringLiteral("Qt"), QString::fromLatin1(qVersion()), QStringLiteral("LGPL-3.0")});
  out.push_back({QStringLiteral("FluidSynth"), QString::fromLatin1(fluid_version_str()), QStringLiteral("LGPL-2.1+")});
  guint major = 0, minor = 0, micro = 0, nano = 0;
  gst_version(&major, &minor, &micro, &nano);
  out.push_back({QStringLiteral("GStreamer"), QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(micro),
                 QStringLiteral("LGPL-2.1+")});
  // These macros are fixed when the program is compiled, whereas qVersion() and gst_version() ask
  // the library loaded at run time.
  out.push_back({QStringLiteral("TagLib"),
                 QStringLiteral("%1.%2.%3").arg(TAGLIB_MAJOR_VERSION).arg(TAGLIB_MINOR_VERSION).arg(TAGLIB_PATCH_VERSION),
                 QStringLiteral("LGPL-2.1 / MPL-1.1")});
  // The string names the build platform after a space, so only its first word is kept.
  out.push_back({QStringLiteral("libcdio"), QString::fromLatin1(cdio_version_string).section(QLatin1Char(' '), 0, 0),
                 QStringLiteral("GPL-3.0+")});
  const QString sf = midiSoundFontPath();
  // Without a SoundFont the entry stays in the list, with version and licence empty.
  out.push_back({QStringLiteral("SoundFont"), sf.isEmpty() ? QString() : QFileInfo(sf).fileName(), soundFontLicence(sf)});
  return out;
}

QString systemDescription() {
  QString s = QSysInfo::prettyProductName();
  const QString kernel = QSysInfo::kernelType();
  if (!kernel.isEmpty()) {
    QString k = kernel;
    // "linux" becomes "Linux"; the check above guarantees a first character.
    k[0] = k[0].toUpper();
    s += QStringLiteral(", ") + k + QLatin1Char(' ') + QSysInfo::kernelVersion();
  }
  return s + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture();
}
