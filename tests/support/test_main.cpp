#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>

namespace qvtest { void installFreshEnvironment(); }

int main(int argc, char** argv) {
  // Widget tests run headless; sound goes nowhere unless a test asks for a file sink.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QUAVERMOOR_AUDIO_SINK", "fakesink", 0);
  setenv("QUAVERMOOR_SYNTH_DRIVER", "null", 0);
  // GStreamer keeps the list of its plugins in a cache under $HOME, which each test makes afresh:
  // without a cache shared by the build tree, every test that opens a medium would have all the
  // plugins scanned again (over a second of work, eight at once in a parallel run).
  setenv("GST_REGISTRY", QV_GST_REGISTRY, 0);
  ::testing::InitGoogleTest(&argc, argv);
  qvtest::installFreshEnvironment();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Quavermoor");
  QCoreApplication::setApplicationName("Quavermoor");
  return RUN_ALL_TESTS();
}
