#pragma once

#include "base/ref.h"
#include "ui/ui_base.h"

class Npc;
class LIST_book;
class LIST_book_detail;

/// The catalog of the books that the player has begun. It keeps the bard who opened it.
class FRAME_book final : public UI_base {
public:
    static void open(const Ref<Npc>& npc = {});

    explicit FRAME_book(Ref<Npc> npc) : UI_base("frame_book", BIG_TYPE::POP), npc_(std::move(npc)) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    Ref<Npc> npc_;
    Ref<LIST_book> list_;
    /// How high the layout made the grid, and how much of it the books leave off at its foot.
    double fullHeight_ = 0;
    double cut_ = 0;
};

/// One book: its pages, found or not, and its reward. It shows the book as it was when it opened.
class FRAME_book_detail final : public UI_base {
public:
    static void open(int bookID);

    explicit FRAME_book_detail(int bookID) : UI_base("frame_book_detail", BIG_TYPE::POP), bookID_(bookID) {}

private:
    void initUI() override;
    void showButtons();
    void claim();

    int bookID_;
    Ref<LIST_book_detail> pages_;
};
