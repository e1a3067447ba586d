// Start-up's reading of the program's files: what is read, what is set aside, what is told.
#include "storage/program_files.h"

#include "storage/safe_file.h"
#include "storage/field_file.h"
#include "storage/pay_day_file.h"
#include "storage/settings_file.h"
#include "storage/tax_table_file.h"
#include "storage/workspace_file.h"

namespace {

// One data file kept between runs, as `read` found it: its values, or nullopt when there is no
// file or it could not be read; then it is set aside and the note says so.
template <class T>
std::optional<T> restore(const std::filesystem::path& file, const char* fresh_start,
                         result<std::optional<T>> read, std::vector<std::string>& notes) {
    if (read) return std::move(read).value();

    std::string note = file_name(file) + " を読み込めませんでした。\n" + read.detail() + "\n";
    const result<std::filesystem::path> aside = set_aside_file(file);
    if (aside)
        note += "元のファイルは " + file_name(*aside) + " という名前で残し、" + fresh_start +
                "から始めます。";
    else
        note += "元のファイルを別の名前で残せませんでした。\n" + aside.detail() + "\n" +
                fresh_start + "から始めます。次に保存すると、元のファイルは上書きされます。";
    notes.push_back(std::move(note));
    return std::nullopt;
}

}  // namespace

pay_tables calculation_tables(const program_tables& tables) {
    return {tables.table ? &*tables.table : nullptr,
            tables.reiwa2.table ? &*tables.reiwa2.table : nullptr,
            tables.reiwa8.table ? &*tables.reiwa8.table : nullptr};
}

std::string unusable_table_file(const program_tables& tables, tax_edition edition) {
    switch (edition) {
        case tax_edition::reiwa2:
            return tables.reiwa2.unusable_file;
        case tax_edition::reiwa8:
            return tables.reiwa8.unusable_file;
        case tax_edition::heisei21:
            break;
    }
    return "gensen.csv";
}

start_files load_program_files(const std::filesystem::path& folder) {
    return load_program_files(program_places{folder, folder});
}

start_files load_program_files(const program_places& places) {
    start_files files;
    // What saves stopped half way left behind in the folders this program writes.
    for (const std::filesystem::path& folder :
         {places.data, places.data / "files", places.data / "files" / "backup"})
        clear_leftovers(folder);

    result<tax_table> table = load_tax_table(places.shipped / "gensen.csv");
    if (table)
        files.table = std::move(table).value();
    else
        files.notes.push_back("税額表ファイル（gensen.csv）を読み込めませんでした。\n" +
                              table.detail() + "\n税額表による所得税の計算はできません。");

    // The editions from 2020. A file that is there but cannot be used was most likely replaced
    // by a wrong one: the user hears of it now, with the years it leaves without a table.
    for (auto [edition, loaded] : {std::pair{tax_edition::reiwa2, &files.reiwa2},
                                   std::pair{tax_edition::reiwa8, &files.reiwa8}}) {
        *loaded = load_edition(places.shipped, edition);
        if (loaded->table || loaded->missing) continue;
        const int first = edition_first_year(edition);
        const std::string years =
            edition == tax_edition::reiwa2
                ? std::to_string(first) + "年〜" +
                      std::to_string(edition_first_year(tax_edition::reiwa8) - 1) + "年"
                : std::to_string(first) + "年以降";
        files.notes.push_back("税額表ファイル（" + loaded->unusable_file +
                              "）を読み込めませんでした。\n" + loaded->detail + "\n" + years +
                              "の税額表による所得税の計算はできません。");
    }

    // Settings first: classes, methods, remembered flags, the lock and the dependents.
    const std::filesystem::path settings_file = places.data / "settei.dat";
    if (auto settings = restore(settings_file, "初期の設定",
                                load_settings(settings_file, files.workspace), files.notes))
        files.workspace = std::move(*settings);
    // Then the texts, the year and the month, over the settings just read.
    const std::filesystem::path texts_file = places.data / "jyoho.dat";
    if (auto texts = restore(texts_file, "初期の内容", load_workspace(texts_file, files.workspace),
                             files.notes)) {
        files.workspace = std::move(*texts);
        files.texts_read = true;
    }
    copy_memory_to_row_flags(files.workspace);
    // The shop's pay day; a shop that pays the following month must hear where to choose it again.
    const std::filesystem::path pay_day_file = places.data / pay_day_file_name;
    const std::size_t notes_before = files.notes.size();
    if (auto day = restore(pay_day_file, "給与の支給日を当月とする設定", load_pay_day(pay_day_file),
                           files.notes))
        files.day = *day;
    else if (files.notes.size() > notes_before)
        files.notes.back() +=
            "\n翌月に支給しているときは、メニューの「設定」→「給与の支給日…」で"
            "選び直してください。";
    return files;
}
