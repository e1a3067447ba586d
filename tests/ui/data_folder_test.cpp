// The offer, at the first installed start, to copy the data files of a portable run into the
// user's data folder: asked once whatever the answer, the folder chosen and refused when it holds
// no jyoho.dat, the copies made and the originals untouched, and never asked of a portable run or
// of a data folder that already holds data.
#include "ui/data_folder.h"

#include <sys/stat.h>

#include <QFileDialog>
#include <QTimer>
#include <QtTest>

#include "storage/portable_copy.h"
#include "support/files.h"
#include "support/message_boxes.h"

namespace {

namespace fs = std::filesystem;
using button = QMessageBox::StandardButton;

// Hands out the folders given, one a call, then cancels; counts the calls.
struct chooser {
    std::vector<fs::path> folders;
    int calls = 0;
    fs::path operator()() {
        return calls < int(folders.size()) ? folders[std::size_t(calls++)] : (++calls, fs::path());
    }
};

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

class DataFolderTest : public QObject {
    Q_OBJECT

private:
    // The user's data folder of an installed run, made as at start, and a portable run's folder.
    struct folders {
        temp_folder home;
        temp_folder old;
        program_places places{home / "payslip", home / "share", true};
        folders() {
            if (!make_data_folder(places)) throw std::runtime_error("no data folder");
            write_bytes(old / "jyoho.dat", "texts\r\n");
            write_bytes(old / "settei.dat", "settings\r\n");
            fs::create_directories(old / "files");
            write_bytes(old / "files" / "2026-1.dat", "january\r\n");
        }
    };

private slots:
    void yes_copies_the_chosen_folders_data_and_is_not_asked_again() {
        folders f;
        const std::vector<std::string> old_names = f.old.names();
        chooser choose{{f.old.path()}};
        {
            message_box_answerer boxes({button::Yes});
            offer_portable_data(f.places, std::ref(choose));
            QCOMPARE(boxes.seen().size(), std::size_t(1));
            const seen_box& question = boxes.seen()[0];
            QCOMPARE(question.title, QStringLiteral("注意"));
            QVERIFY(question.text.contains(QString::fromStdString(f.places.data.string())));
            QVERIFY(question.text.contains(QStringLiteral("元のファイルはそのまま残ります")));
            QCOMPARE(question.default_button, button::No);
        }
        QCOMPARE(choose.calls, 1);
        QCOMPARE(file_bytes(f.places.data / "jyoho.dat"), std::string("texts\r\n"));
        QCOMPARE(file_bytes(f.places.data / "settei.dat"), std::string("settings\r\n"));
        QCOMPARE(file_bytes(f.places.data / "files" / "2026-1.dat"), std::string("january\r\n"));
        QCOMPARE(mode_of(f.places.data / "jyoho.dat"), mode_t(0600));
        QCOMPARE(f.old.names(), old_names);
        QCOMPARE(file_bytes(f.old / "jyoho.dat"), std::string("texts\r\n"));

        // The data are there now; even with them gone, the question is not asked again.
        fs::remove(f.places.data / "jyoho.dat");
        fs::remove(f.places.data / "settei.dat");
        fs::remove_all(f.places.data / "files");
        message_box_answerer again;
        offer_portable_data(f.places, std::ref(choose));
        QVERIFY(again.seen().empty());
        QCOMPARE(choose.calls, 1);
    }

    void no_starts_empty_and_is_not_asked_again() {
        folders f;
        chooser choose{{f.old.path()}};
        {
            message_box_answerer boxes({button::No});
            offer_portable_data(f.places, std::ref(choose));
            QCOMPARE(boxes.seen().size(), std::size_t(1));
        }
        QCOMPARE(choose.calls, 0);
        QVERIFY(data_files_in(f.places.data).empty());
        QVERIFY(copy_was_offered(f.places.data));
        message_box_answerer again;
        offer_portable_data(f.places, std::ref(choose));
        QVERIFY(again.seen().empty());
    }

    // Enter on the question takes the default, No: the user is never carried into a copy.
    void escape_or_enter_means_no() {
        folders f;
        chooser choose{{f.old.path()}};
        message_box_answerer boxes;  // no answers: the escape button
        offer_portable_data(f.places, std::ref(choose));
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(choose.calls, 0);
        QVERIFY(data_files_in(f.places.data).empty());
    }

    void a_folder_without_jyoho_dat_is_refused_and_another_asked_for() {
        folders f;
        const temp_folder empty;
        write_bytes(empty / "settei.dat", "settings of nobody\r\n");
        chooser choose{{empty.path(), f.old.path()}};
        message_box_answerer boxes({button::Yes, button::Ok});
        offer_portable_data(f.places, std::ref(choose));
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        QVERIFY(boxes.seen()[1].text.contains(QStringLiteral("jyoho.dat がありません")));
        QVERIFY(boxes.seen()[1].text.contains(QString::fromStdString(empty.path().string())));
        QCOMPARE(choose.calls, 2);
        QCOMPARE(file_bytes(f.places.data / "jyoho.dat"), std::string("texts\r\n"));
        QCOMPARE(empty.names(), std::vector<std::string>{"settei.dat"});
    }

    // A copy that fails is said, taken back and the folder asked for again; cancelling then
    // starts empty, and the question is not asked again.
    void a_failed_copy_is_said_and_cancelling_starts_empty() {
        folders f;
        const blocked_saves blocked({"jyoho.dat"});
        chooser choose{{f.old.path()}};
        message_box_answerer boxes({button::Yes, button::Ok});
        offer_portable_data(f.places, std::ref(choose));
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        QCOMPARE(boxes.seen()[1].title, QStringLiteral("警告"));
        QVERIFY(boxes.seen()[1].text.contains(QStringLiteral("jyoho.dat")));
        QVERIFY(
            boxes.seen()[1].text.contains(QStringLiteral("元のファイルはそのまま残っています")));
        QCOMPARE(choose.calls, 2);
        QVERIFY(data_files_in(f.places.data).empty());
        QVERIFY(copy_was_offered(f.places.data));
        QCOMPARE(file_bytes(f.old / "jyoho.dat"), std::string("texts\r\n"));
    }

    void a_portable_run_or_a_folder_with_data_is_not_asked() {
        folders f;
        chooser choose;
        message_box_answerer boxes({button::Yes});
        offer_portable_data({f.old.path(), f.old.path(), false}, std::ref(choose));
        write_bytes(f.places.data / "settei.dat", "settings\r\n");
        offer_portable_data(f.places, std::ref(choose));
        QVERIFY(boxes.seen().empty());
        QCOMPARE(choose.calls, 0);
        QVERIFY(!copy_was_offered(f.old.path()));
    }

    // The program's own chooser: a folder picked in it is the folder copied from.
    void the_folder_chooser_returns_the_folder_picked() {
        const temp_folder old;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QTimer picker;
        picker.setInterval(10);
        connect(&picker, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            picker.stop();
            mode = dialog->fileMode();
            dialog->setDirectory(QString::fromStdString(old.path().string()));
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which is protected
        });
        picker.start();
        QCOMPARE(choose_portable_folder(), old.path());
        QCOMPARE(mode, QFileDialog::Directory);
    }
};

QTEST_MAIN(DataFolderTest)
#include "data_folder_test.moc"
