#pragma once
// The scriptable fake of platform/file_associations.h, for tests and benchmarks.
#include <deque>
#include <vector>

#include "platform/file_associations.h"

class FakeFileAssociations : public FileAssociations {
 public:
  std::vector<AssociationRequest> requests;
  std::deque<AssociationResult> results;  // answers in order; success once the script runs out
  AssociationResult registerTypes(const AssociationRequest& request) override {
    requests.push_back(request);
    if (results.empty()) return {};
    AssociationResult r = results.front();
    results.pop_front();
    return r;
  }
};
