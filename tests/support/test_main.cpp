#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>

namespace qvtest { void installFreshEnvironment(); }

int main(int argc, char** argv) {
  // Widget tests run headless; sound goes nowhere unless a test asks for a file sink.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QUAVERMOOR_AUDIO_SINK", "fakesink", 0);
  setenv("QUAVERMOOR_SYNTH_DRIVER", "null", 0);
  ::testing::InitGoogleTest(&argc, argv);
  qvtest::installFreshEnvironment();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Quavermoor");
  QCoreApplication::setApplicationName("Quavermoor");
  return RUN_ALL_TESTS();
}
