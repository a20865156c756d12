// Runs a fuzz target's check on every file of the folders it is given, outside libFuzzer: the
// inputs the long fuzz runs found stay fixtures that every build checks. A failing input aborts, as
// under the fuzzer; its name is printed first.
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const QDir dir(QString::fromLocal8Bit(argv[i]));
    if (!dir.exists()) {
      std::fprintf(stderr, "no such folder: %s\n", argv[i]);
      return 2;
    }
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
      QFile f(dir.filePath(name));
      if (!f.open(QIODevice::ReadOnly)) return 2;
      const QByteArray bytes = f.readAll();
      std::fprintf(stderr, "%s\n", qPrintable(name));
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
      ++count;
    }
  }
  std::printf("%d inputs, none failed\n", count);
  return 0;
}
