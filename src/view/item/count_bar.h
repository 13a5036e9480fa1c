#pragma once

#include <cstdint>
#include <string>

class UILayout;

/// How many at once: the slider "bar" over "flag_bar", and the flag that shows its count.
class CountBar {
public:
    /// The bar must live as long as the layout, and stay where it is.
    void attach(UILayout& layout, std::string countFlag);
    /// The most that can be chosen: what is available, up to the "config" value of that name.
    void setLimit(std::int64_t available, const std::string& configKey);

    /// 1 on a bar that is not in use; 0 when nothing is available.
    std::int64_t num() const { return num_; }

private:
    void show();

    UILayout* layout_ = nullptr;
    std::string countFlag_;
    std::int64_t num_ = 1;
    std::int64_t minNum_ = 1;
    std::int64_t maxNum_ = 1;
};
