// The tempo a displayed run starts at: see tempo_choice.h.
#include "platform/hosts/tempo_choice.h"

namespace platform {

double TempoChoice::For(const RunPlan& plan) const {
  if (const auto key = byKey_.find(plan.file); key != byKey_.end()) return key->second;
  if (given_) return *given_;
  if (const auto kept = remembered_.find(plan.file); kept != remembered_.end()) return kept->second;
  return plan.dataTempo > 0.0 ? plan.dataTempo : 0.0;
}

}  // namespace platform
