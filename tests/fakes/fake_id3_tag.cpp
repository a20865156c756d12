/*
 * Finds scripted tags by path, the first match winning, and counts failed reads too.
 */
#include "fakes/fake_id3_tag.h"

bool FakeId3TagReader::readTag() {
  ++reads;
  cur_ = {};
  for (const auto& [path, fields] : tags)
    if (path == fileName()) { cur_ = fields; return true; }
  return false;
}

std::function<std::optional<Id3Fields>()> FakeId3TagReader::tagReading(const QString& path) {
  ++reads;
  std::optional<Id3Fields> found;
  for (const auto& [p, fields] : tags)
    if (p == path) {
      found = fields;
      break;
    }
  // Holds a copy, so later changes to `tags` do not reach it.
  return [found] { return found; };
}
