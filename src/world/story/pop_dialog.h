#pragma once

#include "runtime/row.h"
#include "runtime/ubb.h"
#include "ui/ui_base.h"

class Speaker;

/// The box of a story conversation: one row of "dialog", page by page, with answers that lead to other rows. There is
/// one at a time, and the others wait their turn. While any is open or waits it holds the pop lock "POP_dialog".
class POP_dialog : public UI_base {
public:
    /// The text checker's mode: a small box that types nothing.
    struct Test {
        /// Shown in place of the row's text when given.
        std::optional<std::string> testText;
        /// Hears "next" or "tooHeight" for each page, and "over".
        Callback<void(POP_dialog& box, const std::string& event)> onTestError;
    };

    /// A row that does not exist ends at once.
    static void open(const TextId& id, Callback<void()> onComplete = {}, std::optional<Test> test = {});
    /// Ends the open box without its callback. Those that wait start with the next `open`.
    static void close();
    /// Forgets the box and those that wait, when the scene goes.
    static void clear();
    static bool isOpening();
    static Ref<POP_dialog> getInstance();

    POP_dialog(Callback<void()> onComplete, std::optional<Test> test);

    /// Goes on to the next page, question or jump, or ends. While a question is asked it waits for the answer.
    void next();

    /// The height of the last page that was shown.
    double testTotalHeight = 0;

private:
    struct Line {
        std::string person;
        std::vector<Ubb::Clause> clauses;
    };

    static bool nextQueue();
    static void removeCurrent();

    void initUI() override;
    void showRow(const std::string& dialogID);
    void finish();
    void showPage(const std::string& page);
    void setText(const std::string& page);
    void onPageFinished();
    bool nextIsQa() const;
    void showAnswers(const Ubb::Question& question);
    void closeAnswers();
    void showArrow();
    void hideArrow();
    Ref<engine::Node> placePortrait(const Speaker& speaker);
    void setHead(const std::string& person);
    void setName(const std::string& person);

    Callback<void()> onComplete_;
    std::optional<Test> test_;
    std::vector<Line> dialogs_;
    std::size_t dialogIndex_ = 0;
    std::size_t stackIndex_ = 0;
    std::string personHead_;
    std::vector<Ref<UILayout>> answerUiArr_;
    /// The action that ends the typing; 0 once the page is whole.
    int typing_ = 0;
};
