/*
 * Opens the question on the pop-up stack and fills in its message, answer buttons and cost row.
 */
#include "ui/pop_buy.h"

#include "base/callback.h"
#include "base/ref.h"
#include "runtime/ports/screens.h"
#include "ui/pop_manager.h"
#include "ui/question.h"

namespace {

constexpr double kCostWidth = 130;
/// The flag has room for this many; fewer are centred in it.
constexpr int kMostCosts = 3;

}

Ref<POP_buy> POP_buy::open(const std::string& msg, std::vector<CostEntry> costArr, Answers answers) {
    const auto pop = make<POP_buy>(msg, std::move(costArr), std::move(answers));
    PopManager::open(pop);
    return pop;
}

POP_buy::POP_buy(std::string msg, std::vector<CostEntry> costArr, Answers answers)
    : UI_base("pop_buy"), msg_(std::move(msg)), costArr_(std::move(costArr)), answers_(std::move(answers)) {}

void POP_buy::initUI() {
    coverScreen();
    Question::showMessage(*this, msg_);
    Question::wireStyledButtons(*this, answers_, [](const Callback<void()>& answer) {
        // Closing takes off whatever is on top, so it must come before an answer that may open
        // another pop-up.
        PopManager::close();
        answer();
    });
    // Each missing item moves the row by half a cell: one item by 130, two by 65, three by 0.
    flag("flag_cost").x += (kMostCosts - static_cast<int>(costArr_.size())) * kCostWidth / 2;
    ports::placeCostList(*this, "flag_cost", costArr_, {.cellWidth = kCostWidth});
}
