#pragma once
// Desktop stand-in for the publisher's advertising and analytics SDK: the
// parts the game reads before the full facade exists. The cohort comes from
// the command line (--cohort); no cohort is an empty name.
#include <string>

namespace platform::sdk {

class PublisherSdk {
 public:
  static const std::string& Cohort();
  static void SetCohort(std::string cohort);
};

}  // namespace platform::sdk
