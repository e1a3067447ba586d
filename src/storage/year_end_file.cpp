// The year-end declarations file: a mark, the form's version, the year and the number of
// employees, then each employee's values (see docs/DATA_FILES.md).
#include "storage/year_end_file.h"

#include <charconv>

#include "model/number_text.h"
#include "storage/safe_file.h"

namespace {

// The first value of the file, compared whole on reading: a file whose first line differs is
// refused as no declarations file at all.
constexpr const char* file_mark = "年末調整申告";
// Reading accepts only this exact version; any other version from 0 to 9999 is refused, naming the
// number found.
constexpr int file_version = 1;

// --- checking what is written and read --------------------------------------------------------

std::optional<std::string> date_problem(calendar_date d, const std::string& whose) {
    // An empty date passes, so a birth date may be left unset; otherwise the date must be a real
    // one.
    if (is_empty_date(d) || is_valid_date(d)) return std::nullopt;
    return whose + "の生年月日が正しい日付ではありません";
}

std::optional<std::string> amount_problem(std::int64_t amount, const std::string& what) {
    if (amount >= 0 && amount <= largest_declared_amount) return std::nullopt;
    return what + "が 0～" + grouped_number(largest_declared_amount) + " ではありません";
}

// Why an entry cannot be stored as it stands, or nullopt.
std::optional<std::string> entry_problem(const year_end_entry& e) {
    // Checks in the order the values are written and returns the first problem found, so the
    // writer refuses exactly what read_entry would later refuse.
    if (name_key(e.employee).empty()) return "氏名のない申告があります";
    const year_end_declarations& d = e.declarations;
    for (const declared_amount& a : declared_amounts)
        if (auto p = amount_problem(d.*a.value, a.caption)) return e.employee + "の" + *p;
    if (auto p = amount_problem(d.spouse.income, "配偶者の合計所得金額"))
        return e.employee + "の" + *p;
    if (auto p = date_problem(d.spouse.birth, "配偶者")) return e.employee + "の" + *p;
    // The same bound that read_entry puts on the dependants' count; a longer list could be written
    // but never read back.
    if (d.dependants.size() > largest_dependants)
        return e.employee + "の扶養親族が " + std::to_string(largest_dependants) +
               " 人を超えています";
    for (const dependant_declaration& dep : d.dependants) {
        if (auto p = amount_problem(dep.income, "扶養親族の合計所得金額"))
            return e.employee + "の" + *p;
        if (auto p = date_problem(dep.birth, "扶養親族")) return e.employee + "の" + *p;
    }
    return std::nullopt;
}

// --- writing ----------------------------------------------------------------------------------

// " 8970000 " and CR LF: the form of the integers in every data file, for any size.
void write_number(field_writer& w, std::int64_t value) {
    // Once a write has failed, every later one does nothing, so the status keeps the first
    // failure.
    if (!w.status) return;
    // Non-negative values get a leading space, negative ones a minus, then a trailing space and CR
    // LF: 8970000 gives " 8970000 \r\n", -5 gives "-5 \r\n".
    const std::string line =
        (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " \r\n";
    w.out.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (!w.out) w.status = failure{"書き込みに失敗しました"};
}

// `what` is set first so that a text write_text refuses is named in the failure.
void write_named_text(field_writer& w, std::string what, std::string_view text) {
    w.what = std::move(what);
    write_text(w, text);
}

// Three lines, year, month and day; an empty date is written as its fields stand, and read_date
// takes zeros for it.
void write_date(field_writer& w, calendar_date d) {
    write_number(w, d.year);
    write_number(w, d.month);
    write_number(w, d.day);
}

// This order must match read_entry's exactly: the fixed 31 there counts the values written here
// for an entry without dependants, and 8 per dependant (name, three date lines, income, two flags,
// disability).
void write_entry(field_writer& w, const year_end_entry& e) {
    write_named_text(w, "会社名", e.shop);
    write_named_text(w, "氏名", e.employee);
    const year_end_declarations& d = e.declarations;
    for (const declared_amount& a : declared_amounts) write_number(w, d.*a.value);
    // Enums go out as their integers; read_kind accepts only 0 to 2.
    write_number(w, static_cast<int>(d.own_disability));
    write_number(w, static_cast<int>(d.widow));
    write_number(w, d.working_student ? 1 : 0);
    write_number(w, d.spouse.declared ? 1 : 0);
    write_number(w, d.spouse.income);
    write_date(w, d.spouse.birth);
    write_number(w, d.spouse.living_together ? 1 : 0);
    write_number(w, static_cast<int>(d.spouse.disability));
    write_number(w, static_cast<std::int64_t>(d.dependants.size()));
    for (const dependant_declaration& dep : d.dependants) {
        write_named_text(w, e.employee + "の扶養親族の氏名", dep.name);
        write_date(w, dep.birth);
        write_number(w, dep.income);
        write_number(w, dep.living_together ? 1 : 0);
        write_number(w, dep.lineal_ascendant ? 1 : 0);
        write_number(w, static_cast<int>(dep.disability));
    }
}

// Why the book cannot be stored as it stands, or nullopt.
std::optional<std::string> book_problem(const year_end_book& book) {
    // The same range that read_heading accepts for the year.
    if (book.year < 1 || book.year > 9999) return "年が正しくありません";
    if (book.entries.size() > largest_year_end_entries)
        return "申告が " + grouped_number(largest_year_end_entries) + " 人分を超えています";
    // Each entry is compared with all earlier ones, so the message names the later of two that
    // same_employee matches.
    for (std::size_t i = 0; i < book.entries.size(); ++i) {
        const year_end_entry& e = book.entries[i];
        if (auto p = entry_problem(e)) return p;
        for (std::size_t j = 0; j < i; ++j)
            if (same_employee(book.entries[j].shop, book.entries[j].employee, e.shop, e.employee))
                return "「" + shortened(e.employee) + "」（" + shortened(e.shop) +
                       "）の申告が二つあります";
    }
    return std::nullopt;
}

}  // namespace

// Year 7 gives nencho-7.dat.
std::string year_end_file_name(int year) { return "nencho-" + std::to_string(year) + ".dat"; }

// The first entry that same_employee matches; the pointer points into book.entries and lasts only
// until that vector changes.
const year_end_entry* find_entry(const year_end_book& book, std::string_view shop,
                                 std::string_view employee) {
    for (const year_end_entry& e : book.entries)
        if (same_employee(e.shop, e.employee, shop, employee)) return &e;
    return nullptr;
}

// The book's year is stamped on the entry; a matching entry is replaced in its place, keeping the
// order of the file, otherwise the entry goes at the end.
void put_entry(year_end_book& book, year_end_entry entry) {
    entry.declarations.year = book.year;
    for (year_end_entry& e : book.entries)
        if (same_employee(e.shop, e.employee, entry.shop, entry.employee)) {
            e = std::move(entry);
            return;
        }
    book.entries.push_back(std::move(entry));
}

io_result write_year_end_book(std::ostream& out, const year_end_book& book) {
    // The whole book is checked before anything is written, so a refused book leaves `out`
    // untouched.
    if (const std::optional<std::string> problem = book_problem(book)) return failure{*problem};
    field_writer w{out};
    // The heading, in the order read_heading reads it; read_year_end_book counts these four values
    // before the entries.
    write_text(w, file_mark);
    write_number(w, file_version);
    write_number(w, book.year);
    write_number(w, static_cast<std::int64_t>(book.entries.size()));
    for (const year_end_entry& e : book.entries) write_entry(w, e);
    return w.status;
}

namespace {

// --- reading ----------------------------------------------------------------------------------

// Records the reader's first failure, as its own reads do, so that every later read repeats it.
failure fail_at(field_reader& r, int line, const std::string& why) {
    // Only the first failure is kept; a later call returns that first message again, naming its
    // line.
    if (r.error.empty()) r.error = line_text(line) + why;
    return failure{r.error};
}

// A whole number from `low` to `high` on a line of its own; `what` names it in a message.
result<std::int64_t> read_whole(field_reader& r, std::int64_t low, std::int64_t high,
                                const std::string& what) {
    // Taken before the read, which moves r.line on.
    const int line = r.line;
    const result<std::string> text = read_text(r);
    if (!text) return text.why();
    // The spaces of write_number's form are trimmed away; a minus is no digit, so a negative
    // number is never read.
    const std::string_view s = trimmed(*text);
    const std::string shown = quoted_text(s);
    if (s.empty()) return fail_at(r, line, what + "がありません");
    for (char c : s)
        if (c < '0' || c > '9')
            return fail_at(r, line, what + "が 0 以上の整数ではありません" + shown);
    std::int64_t value = 0;
    // More than 12 digits is refused before from_chars, so the value cannot overflow;
    // "0000000000005" is refused although it is 5. A value below `low`, such as a year of 0, is
    // refused too.
    if (s.size() > 12 || (std::from_chars(s.data(), s.data() + s.size(), value), value > high) ||
        value < low)
        return fail_at(r, line,
                       what + "が " + grouped_number(low) + "～" + grouped_number(high) +
                           " ではありません" + shown);
    return value;
}

// Only 0 and 1 are flags.
result<bool> read_flag(field_reader& r, const std::string& what) {
    const result<std::int64_t> v = read_whole(r, 0, 1, what);
    if (!v) return v.why();
    return *v == 1;
}

// Reads 0 to 2 and casts to the enum, so each enum read this way must have those three values.
template <class Kind>
result<Kind> read_kind(field_reader& r, const std::string& what) {
    const result<std::int64_t> v = read_whole(r, 0, 2, what);
    if (!v) return v.why();
    return static_cast<Kind>(*v);
}

// The line of the year, so an impossible date such as 2/30 is reported where the date starts.
result<calendar_date> read_date(field_reader& r, const std::string& whose) {
    const int line = r.line;
    const result<std::int64_t> y = read_whole(r, 0, 9999, whose + "の生まれた年");
    const result<std::int64_t> m = read_whole(r, 0, 12, whose + "の生まれた月");
    const result<std::int64_t> d = read_whole(r, 0, 31, whose + "の生まれた日");
    if (!d) return d.why();  // a failed read makes every later one fail
    const calendar_date date{static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)};
    if (auto p = date_problem(date, whose)) return fail_at(r, line, *p);
    return date;
}

result<std::int64_t> read_amount(field_reader& r, const std::string& what) {
    return read_whole(r, 0, largest_declared_amount, what);
}

// Reads in the order write_entry writes; only the last result is checked, since any failed read
// before it makes the later ones fail too.
result<spouse_declaration> read_spouse(field_reader& r) {
    spouse_declaration s;
    const result<bool> declared = read_flag(r, "配偶者の有無");
    const result<std::int64_t> income = read_amount(r, "配偶者の合計所得金額");
    const result<calendar_date> birth = read_date(r, "配偶者");
    const result<bool> living = read_flag(r, "配偶者の同居");
    const result<disability_kind> disability =
        read_kind<disability_kind>(r, "配偶者の障害者の区分");
    if (!disability) return disability.why();
    return spouse_declaration{*declared, *income, *birth, *living, *disability};
}

// The name comes first and may be any text, empty included; only the employee's name must not be
// empty.
result<dependant_declaration> read_dependant(field_reader& r) {
    const result<std::string> name = read_text(r);
    const result<calendar_date> birth = read_date(r, "扶養親族");
    const result<std::int64_t> income = read_amount(r, "扶養親族の合計所得金額");
    const result<bool> living = read_flag(r, "扶養親族の同居");
    const result<bool> ascendant = read_flag(r, "扶養親族の直系尊属");
    const result<disability_kind> disability =
        read_kind<disability_kind>(r, "扶養親族の障害者の区分");
    if (!disability) return disability.why();
    return dependant_declaration{*name, *birth, *income, *living, *ascendant, *disability};
}

// The employee's own values after the names: amounts, 障害者, 寡婦・ひとり親, 勤労学生.
result<void> read_own(field_reader& r, year_end_declarations& d) {
    // Through the same declared_amounts table the writer uses, so the amounts come back in the
    // order written.
    for (const declared_amount& a : declared_amounts) {
        const result<std::int64_t> v = read_amount(r, a.caption);
        if (!v) return v.why();
        d.*a.value = *v;
    }
    const result<disability_kind> own = read_kind<disability_kind>(r, "本人の障害者の区分");
    const result<widow_kind> widow = read_kind<widow_kind>(r, "寡婦・ひとり親の区分");
    const result<bool> student = read_flag(r, "勤労学生");
    if (!student) return student.why();
    d.own_disability = *own;
    d.widow = *widow;
    d.working_student = *student;
    return {};
}

// One employee: the names, the own values, the spouse, the dependants. `values` counts what was
// read.
result<year_end_entry> read_entry(field_reader& r, int year, int& values) {
    // The line is taken after the shop is read, so it is the employee's line that a missing name
    // names.
    year_end_entry e;
    const result<std::string> shop = read_text(r);
    const int name_line = r.line;
    const result<std::string> employee = read_text(r);
    if (!employee) return employee.why();
    if (name_key(*employee).empty()) return fail_at(r, name_line, "氏名がありません");
    e.shop = *shop;
    e.employee = *employee;
    e.declarations.year = year;
    if (const result<void> own = read_own(r, e.declarations); !own) return own.why();
    result<spouse_declaration> spouse = read_spouse(r);
    if (!spouse) return spouse.why();
    e.declarations.spouse = *spouse;
    const result<std::int64_t> count = read_whole(r, 0, largest_dependants, "扶養親族の人数");
    if (!count) return count.why();
    for (std::int64_t i = 0; i < *count; ++i) {
        result<dependant_declaration> dep = read_dependant(r);
        if (!dep) return dep.why();
        e.declarations.dependants.push_back(std::move(dep).value());
    }
    // The values of this entry, for expect_end; a dependant-free entry is 31.
    values += 31 + 8 * static_cast<int>(*count);
    return e;
}

// The mark, the version, the year and the number of entries.
result<std::int64_t> read_heading(field_reader& r, year_end_book& book) {
    const result<std::string> mark = read_text(r);
    if (!mark) return mark.why();
    if (*mark != file_mark) return fail_at(r, 1, "年末調整の申告のファイルではありません");
    const result<std::int64_t> version = read_whole(r, 0, 9999, "形式の版");
    if (!version) return version.why();
    if (*version != file_version)
        return fail_at(r, 2,
                       "このプログラムでは読めない形式です（版 " + std::to_string(*version) + "）");
    const result<std::int64_t> year = read_whole(r, 1, 9999, "年");
    const result<std::int64_t> count = read_whole(r, 0, largest_year_end_entries, "申告の人数");
    if (!count) return count.why();
    book.year = static_cast<int>(*year);
    return count;
}

}  // namespace

result<year_end_book> read_year_end_book(field_reader& r) {
    year_end_book book;
    const result<std::int64_t> count = read_heading(r, book);
    if (!count) return count.why();
    // The heading's four values: mark, version, year and count.
    int values = 4;
    for (std::int64_t i = 0; i < *count; ++i) {
        const int line = r.line;
        result<year_end_entry> e = read_entry(r, book.year, values);
        if (!e) return e.why();
        // Checked against the entries read so far; the message names the first line of the later
        // entry.
        if (find_entry(book, e->shop, e->employee))
            return fail_at(r, line,
                           "「" + shortened(e->employee) + "」（" + shortened(e->shop) +
                               "）の申告が二つあります");
        book.entries.push_back(std::move(e).value());
    }
    // The count of values read lets expect_end tell where the last value should have been.
    if (const io_result end = expect_end(r, values); !end) return end.why();
    return book;
}

// Refused before writing when the book has a problem; the size limit is passed to replace_file.
io_result save_year_end_book(const std::filesystem::path& file, const year_end_book& book) {
    return replace_file(file, [&](std::ostream& out) { return write_year_end_book(out, book); }, {},
                        {largest_year_end_file});
}

result<std::optional<year_end_book>> load_year_end_book(const std::filesystem::path& file,
                                                        int year) {
    result<std::optional<year_end_book>> book = load_field_file<year_end_book>(
        file, largest_year_end_file, [](field_reader& r) -> result<year_end_book> {
            // The raw bytes are checked for one value a line before any value is parsed.
            if (const io_result layout = expect_one_value_a_line(r.bytes); !layout)
                return layout.why();
            return read_year_end_book(r);
        });
    if (!book || !*book || (*book)->year == year) return book;
    return failure{about_file(file, line_text(3) + std::to_string((*book)->year) +
                                        "年分の申告です（" + std::to_string(year) +
                                        "年分のはずです）")};
}

// Never fails: an unreadable file gives an empty book for `year` and a note for the user, and a
// missing file an empty book with no note.
opened_year_end_book open_year_end_book(const std::filesystem::path& folder, int year) {
    const std::filesystem::path file = folder / year_end_file_name(year);
    opened_year_end_book opened;
    opened.book.year = year;
    result<std::optional<year_end_book>> read = load_year_end_book(file, year);
    if (read) {
        if (*read) opened.book = std::move(**read);
        return opened;
    }
    opened.note = file_name(file) + " を読み込めませんでした。\n" + read.detail() + "\n";
    // The unreadable file is moved aside so that the next save does not destroy it; when that
    // fails, the note warns that it will be overwritten.
    const result<std::filesystem::path> aside = set_aside_file(file);
    if (aside)
        opened.note += "元のファイルは " + file_name(*aside) +
                       " という名前で残し、申告のない状態から始めます。";
    else
        opened.note +=
            "元のファイルを別の名前で残せませんでした。\n" + aside.detail() +
            "\n申告のない状態から始めます。次に保存すると、元のファイルは上書きされます。";
    return opened;
}

result<std::string> save_year_end_entry(const std::filesystem::path& folder, int year,
                                        const year_end_entry& entry) {
    // The file is read again on each save, so the entry is merged into its current contents; when
    // it cannot be read, the saved book holds only this entry.
    opened_year_end_book opened = open_year_end_book(folder, year);
    put_entry(opened.book, entry);
    if (const io_result saved = save_year_end_book(folder / year_end_file_name(year), opened.book);
        !saved)
        return saved.why();
    // The note is empty unless the file could not be read, and is only returned after a successful
    // save.
    return std::move(opened.note);
}

io_result save_year_end_csv(const std::filesystem::path& file, const std::string& text) {
    // The text goes out byte for byte, with no check and no conversion of characters.
    return replace_file(file, [&text](std::ostream& out) -> io_result {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) return failure{"書き込みに失敗しました"};
        return {};
    });
}
