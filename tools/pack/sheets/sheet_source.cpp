/*
 * Parses one sheet file into rows as they are written, leaving inheritance and formulas to a later
 * step. Table lines and blocks may alternate in a file: a table line is read against the latest
 * header, while a block is a record or a directive with the indented lines below it. Both kinds of
 * row end up in the same place, where they take on the defaults in force at that point, so the
 * order of lines matters.
 */
#include "tools/pack/sheets/sheet_source.h"

#include "tools/pack/formula.h"

#include <algorithm>

namespace pack {
namespace {

constexpr auto kNone = std::string_view::npos;

/// Where the name of the next `column=` begins, and where its sign stands.
std::pair<std::size_t, std::size_t> nextAssignment(std::string_view text, std::size_t from) {
    // In "a=1 b=2", searching from 2 finds the sign at 5 and walks back to the name at 4. In
    // "a=x+b=c" the second sign is passed over, because "b" follows a "+" and not a blank, so it
    // belongs to the value.
    for (auto sign = findUnquoted(text, "=", from); sign != kNone; sign = findUnquoted(text, "=", sign + 1)) {
        std::size_t name = sign;
        while (name > from && isNameCharacter(text[name - 1])) --name;
        if (name < sign && (name == 0 || text[name - 1] == ' ' || text[name - 1] == '\t')) return {name, sign};
    }
    // Gives the end of the text as the next name, so that the last value runs up to it.
    return {text.size(), kNone};
}

class SheetReader {
public:
    SheetReader(Sheet& sheet, std::vector<RowSource>& rows) : sheet_(sheet), rows_(rows) {}

    void read(const std::vector<Line>& lines) {
        for (auto line = lines.begin(); line != lines.end();) {
            if (isTableLine(*line)) {
                readTableLine(*line++);
                continue;
            }
            Block block{*line++};
            while (line != lines.end() && line->indent > 0) block.body.push_back(*line++);
            block.head.text.starts_with('@') ? readDirective(block) : readRecord(block);
        }
    }

private:
    static bool isTableLine(const Line& line) {
        const auto colon = findUnquoted(line.text, ":");
        // kNone is the largest value, so a line without " | " never compares as less than the
        // colon. "a | b:3" is a table line, while "a: b=x | y" is a record.
        return !line.text.starts_with('@') && (colon == kNone || findUnquoted(line.text, " | ") < colon);
    }

    void readTableLine(const Line& line) {
        const std::vector<std::string> values = splitAtLone(line.text, '|');
        if (values.front() == "id") {
            // Holds for the table lines below it until the next header.
            header_ = values;
            for (std::size_t i = 1; i < header_.size(); ++i) addColumn(header_[i], line.place);
            return;
        }
        if (header_.empty()) failAt(line.place, "expected \"<id>: column=value ...\" or a header \"id | ...\"");
        if (values.size() > header_.size()) failAt(line.place, "this row has more cells than the header");
        Cells cells;
        for (std::size_t i = 1; i < values.size(); ++i) {
            // An empty cell is not set at all, so the row can still inherit a value there. Missing
            // cells at the end of a line act the same way.
            if (!values[i].empty()) setCell(cells, header_[i], values[i], line.place);
        }
        addRows(values.front(), cells, line.place);
    }

    // The colon is sure to be there: a line without one counts as a table line, unless it starts
    // with "@".
    void readRecord(const Block& block) {
        const auto colon = findUnquoted(block.head.text, ":");
        addRows(block.head.text.substr(0, colon), readAssignments(block, colon + 1), block.head.place);
    }

    void readDirective(const Block& block) {
        const Place& place = block.head.place;
        std::vector<std::string> arguments = words(block.joined());
        const std::string directive = arguments.front();
        arguments.erase(arguments.begin());

        if (directive == "@columns") {
            for (const std::string& column : arguments) addColumn(column, place);
        } else if (directive == "@default") {
            Cells cells = readAssignments(block, directive.size());
            // insert() keeps what is already there, so the new values win and the older ones fill
            // the gaps: "@default a=1" and then "@default a=2 b=3" leave a=2 b=3.
            cells.insert(defaults_->begin(), defaults_->end());
            // A new object is made rather than the old one changed, since rows already read share
            // the old one and must keep it.
            defaults_ = std::make_shared<const Cells>(std::move(cells));
        } else if (directive == "@untranslated") {
            sheet_.untranslated.insert(sheet_.untranslated.end(), arguments.begin(), arguments.end());
        } else if (directive == "@ref" && arguments.size() >= 2) {
            sheet_.references.push_back({arguments.front(), {arguments.begin() + 1, arguments.end()}, place});
        } else {
            failAt(place, "expected @columns, @default, @untranslated or \"@ref column target\"");
        }
    }

    /// The cells of a block, from `start` in its first line. A value may run on into the next line.
    Cells readAssignments(const Block& block, std::size_t start) {
        std::string text = block.head.text.substr(start);
        // Maps the offset at which each line begins in the joined text to its place, so that a
        // fault is reported on the line where the column stands.
        std::map<std::size_t, Place> placeByOffset{{0, block.head.place}};
        for (const Line& line : block.body) {
            placeByOffset[text.size()] = line.place;
            text += ' ' + line.text;
        }

        Cells cells;
        auto [name, sign] = nextAssignment(text, 0);
        // With no assignment at all, the whole text must be blank, so a record may have no cells.
        if (!trimmed(text.substr(0, name)).empty()) failAt(block.head.place, "expected column=value");
        while (sign != kNone) {
            const auto next = nextAssignment(text, sign + 1);
            // The last line that begins at or before the name. The entry for offset 0 ensures that
            // there is one.
            const Place& place = std::prev(placeByOffset.upper_bound(name))->second;
            const std::string column = text.substr(name, sign - name);
            addColumn(column, place);
            setCell(cells, column, std::string_view(text).substr(sign + 1, next.first - sign - 1), place);
            std::tie(name, sign) = next;
        }
        return cells;
    }

    static void setCell(Cells& cells, const std::string& column, std::string_view value, const Place& place) {
        if (!cells.emplace(column, Cell{parsePhrase(value), place}).second) failAt(place, "{} is set twice", column);
    }

    void addColumn(const std::string& column, const Place& place) {
        if (column.empty() || column == "id" || !std::ranges::all_of(column, isNameCharacter)) {
            failAt(place, "\"{}\" cannot name a further column", column);
        }
        // The first mention of a column, in whichever file, fixes its position in the sheet.
        if (std::ranges::find(sheet_.columns, column) == sheet_.columns.end()) sheet_.columns.push_back(column);
    }

    /// `head` is "id", "+id" or "first..last", and may end in "< parent".
    void addRows(std::string_view head, const Cells& cells, const Place& place) {
        const std::vector<std::string> names = splitAtLone(head, '<');
        RowSource source{.row = {unquoted(names.front()), place, cells}, .defaults = defaults_};
        if (names.size() > 1) source.parent = unquoted(names[1]);
        source.isAddition = names.front().starts_with('+');
        // The sign is looked for in the name as written, so a quoted id that begins with "+" is no
        // addition and keeps it.
        if (source.isAddition) source.row.id.erase(0, 1);

        // An id with a blank, "<" or "=" must be quoted; unquoted, it is taken for a mistake in
        // the line.
        const bool isPlain = isQuoted(names.front()) || source.row.id.find_first_of(" <=") == kNone;
        // An addition cannot name a parent.
        if (names.size() > (source.isAddition ? 1 : 2) || source.row.id.empty() || !isPlain) {
            failAt(place, "\"{}\" is none of \"id\", \"id < parent\" and \"+id\"", head);
        }
        const auto range = parseRange(source.row.id, place);
        if (!range) return rows_.push_back(std::move(source));
        // "5..7" gives the rows 5, 6 and 7 at the positions 1, 2 and 3, each with its own copy of
        // the cells and parent.
        for (int offset = 0; offset <= range->last - range->first; ++offset) {
            source.row.id = std::to_string(range->first + offset);
            source.position = offset + 1;
            rows_.push_back(source);
        }
    }

    Sheet& sheet_;
    std::vector<RowSource>& rows_;
    std::vector<std::string> header_;
    std::shared_ptr<const Cells> defaults_ = std::make_shared<const Cells>();
};

}

void parseSheetFile(const SourceFile& file, Sheet& sheet, std::vector<RowSource>& rows) {
    // A new reader for each file, so that neither header nor defaults carry over into the next
    // file of the same sheet.
    SheetReader(sheet, rows).read(file.lines());
}

}
