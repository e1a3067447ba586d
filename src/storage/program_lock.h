// One copy of the program at a time on a data folder: the lock file payslip.lock, taken at start
// and held until the run ends, and what the user is asked or told when it cannot simply be taken.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

// How the start asks the user about a lock: a Yes/No question (true for Yes) and a notice with OK.
struct lock_user {
    std::function<bool(const std::string& text)> ask;
    std::function<void(const std::string& text)> tell;
};

// What came of taking the lock.
struct lock_taken {
    bool start = false;  // false: the run ends here; the user has been told why, or said No
    std::string note;    // to be shown once the window is on screen (empty: nothing to say)
};

// The lock file of a data folder. Its content, "<process number>\npayslip\n<computer>\n", is the
// one earlier versions of the program wrote, and a running copy keeps it locked (flock) from the
// moment it creates it until it ends, so that either can see whether the other runs.
class program_lock {
public:
    explicit program_lock(std::filesystem::path file) : file_(std::move(file)) {}
    ~program_lock() { release(); }
    program_lock(const program_lock&) = delete;
    program_lock& operator=(const program_lock&) = delete;

    // Takes the lock for this run.
    // - A lock nobody holds is taken: none there, or one left by a copy of this computer whose
    //   process is gone, taken over without a word.
    // - A lock a running copy holds: the user is told that the program is already running (on
    //   which computer, when it is another) and the run ends.
    // - A lock that cannot be read (empty, garbage, too large, a link, a FIFO) or that names
    //   another computer (a folder on a USB stick or a share): the user reads what is known of it
    //   (which computer and process, when it was last written) and is asked whether to take it
    //   over; No ends the run and leaves it as it was.
    // - A folder where the lock belongs is never removed: the user is told so and what to do,
    //   and the run ends.
    // - A data folder where no lock can be made (read-only): the run goes on without a lock, and
    //   the note says that the folder cannot be written and nothing typed will be kept.
    [[nodiscard]] lock_taken take(const lock_user& user);
    // Whether this run holds the lock.
    [[nodiscard]] bool held() const { return fd_ >= 0; }
    // Removes the lock file, unless another copy has put its own in its place since.
    void release();

private:
    [[nodiscard]] bool try_create();

    std::filesystem::path file_;
    int fd_ = -1;
    int create_error_ = 0;  // why the last try_create() failed
};
