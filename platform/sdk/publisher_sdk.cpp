#include "platform/sdk/publisher_sdk.h"

namespace platform::sdk {
namespace {
std::string& CohortStore() {
  static std::string c;
  return c;
}
}  // namespace

const std::string& PublisherSdk::Cohort() { return CohortStore(); }
void PublisherSdk::SetCohort(std::string cohort) { CohortStore() = std::move(cohort); }

}  // namespace platform::sdk
