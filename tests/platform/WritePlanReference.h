// A plain model of the plan of places, for the tests: the places of an
// apply's transfers and their order, written from the rules of
// docs/write-order.md ("How it is kept") alone, slow and simple.
#pragma once

#include "platform/WritePlan.h"

#include <set>
#include <span>
#include <utility>
#include <vector>

namespace testsupport {

struct ModelPlace {
    game::Place place;                      // leadsInto left empty
    std::set<game::GameAddress> leadsInto;  // the addresses of the places it leads into
    // The places that lead into one another go in together, as a group; the
    // groups are numbered in the order they go in.
    std::size_t group = 0;
    bool inFree = false;
    // The places of its group that go in before it: those its own calls and
    // jumps lead into, as far as they do not lead back.
    std::set<game::GameAddress> after;
};

// The places of `transfers` in an order they may go in: the groups in the
// order they go in; within a group, which of two places goes first is not
// given where neither goes after the other.
std::vector<ModelPlace> ModelPlan(std::span<const game::PlannedTransfer> transfers,
                                  std::span<const std::pair<game::GameAddress, game::GameAddress>> joined,
                                  const game::PlanAreas &areas, const game::BlockCalls &calls);

}  // namespace testsupport
