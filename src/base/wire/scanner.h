#pragma once

#include <string>
#include <string_view>

namespace wire {

/// Reads the words, numbers and signs of a schema text, passing over white space and comments.
class Scanner {
public:
    /// `source` names the text in errors.
    Scanner(std::string_view text, std::string source);

    bool atEnd() const { return rest_.empty(); }
    bool atNumber() const;
    /// The word that comes next, or "".
    std::string_view peekWord() const;

    /// Takes the sign or the whole word if it comes next.
    bool accept(std::string_view token);
    void expect(std::string_view token);
    std::string word();
    /// A whole number up to `kMaxTag`.
    int number();

    /// "source:line" of what comes next.
    std::string place() const;
    /// Throws an `Error` that names the place.
    [[noreturn]] void refuse(std::string_view problem) const;

    static constexpr int kMaxTag = 32767;

private:
    void advance(std::size_t length);

    std::string_view rest_;
    std::string source_;
    int line_ = 1;
};

}
