#include "fakes/fake_id3_tag.h"

bool FakeId3TagReader::ReadTag() {
  ++reads;
  cur_ = {};
  for (const auto& [path, fields] : tags)
    if (path == FileName()) { cur_ = fields; return true; }
  return false;
}
