#pragma once
#include <string>

// Tells the player, once per run and with a note over the screen, that progress is not being
// saved and why: the store was opened read-only or not at all, or a write failed. The note waits
// for a screen that stays (not the fade between two), so that it is seen.
class SavingNotice {
public:
    SavingNotice() = default;
    ~SavingNotice();
    SavingNotice(const SavingNotice&) = delete;
    SavingNotice& operator=(const SavingNotice&) = delete;

    // Starts listening to the store; a problem it already has is told at once.
    void watch();
    // The text of the note for a reason the store gave.
    static std::string text(const std::string& reason);

private:
    void problemFound(const std::string& reason);
    // Every frame while a note is due: shows it once a screen is running.
    void showWhenAScreenRuns();

    std::string m_reason;
    bool m_told = false;
    bool m_watching = false;
};
