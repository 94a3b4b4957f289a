#include "app/SavingNotice.h"

#include "app/Texts.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"
#include "engine/platform/UserDefault.h"
#include "play/Notice.h"

namespace {

constexpr const char* TIMER_KEY = "savingNotice";

// The reasons the store gives most (SQLite's and the system's words), for the catalogues; each is
// shown in the player's language, any other as it is.
[[maybe_unused]] constexpr const char* KNOWN_REASONS[] = {
    // TRANSLATORS: the reason in the note that progress is not being saved: writing failed.
    toTranslate("disk I/O error"),
    // TRANSLATORS: the reason in the note that progress is not being saved.
    toTranslate("database or disk is full"),
    // TRANSLATORS: the reason in the note that progress is not being saved: another program has
    // the save file.
    toTranslate("database is locked"),
    // TRANSLATORS: the reason in the note that progress is not being saved.
    toTranslate("attempt to write a readonly database"),
    // TRANSLATORS: the reason in the note that progress is not being saved.
    toTranslate("unable to open database file"),
    // TRANSLATORS: the reason in the note that progress is not being saved.
    toTranslate("the file is read-only"),
    // TRANSLATORS: the system's part of the reason in the note that progress is not being saved,
    // in brackets after the first part.
    toTranslate("No space left on device"),
    // TRANSLATORS: the system's part of the reason in the note that progress is not being saved.
    toTranslate("Read-only file system"),
    // TRANSLATORS: the system's part of the reason in the note that progress is not being saved.
    toTranslate("Permission denied"),
};

// "disk I/O error (No space left on device)": each part in the player's language where known.
std::string reasonText(const std::string& reason) {
    const size_t open = reason.find(" (");
    if (open == std::string::npos || reason.back() != ')') {
        return tr(reason);
    }
    return tr(reason.substr(0, open)) + " (" + tr(reason.substr(open + 2, reason.size() - open - 3)) + ")";
}

} // namespace

SavingNotice::~SavingNotice() {
    if (!m_watching) {
        return;
    }
    // At shutdown the store or the director may not exist, so each is used only if it is there.
    if (eng::UserDefault* store = eng::UserDefault::peekInstance()) {
        store->setSavingProblemListener(nullptr);
    }
    if (eng::Director* director = eng::Director::peekInstance()) {
        director->getScheduler()->unschedule(TIMER_KEY, this);
    }
}

void SavingNotice::watch() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    m_watching = true;
    store->setSavingProblemListener([this](const std::string& reason) { problemFound(reason); });
    if (!store->savingProblem().empty()) {
        problemFound(store->savingProblem());
    }
}

std::string SavingNotice::text(const std::string& reason) {
    // TRANSLATORS: a note over any screen when the save file cannot be written; %s is the reason
    // (a disk that is full, a file another program holds). On one or two lines of about 30
    // letters each.
    return eng::format(tr("Progress is not being saved: %s"), reasonText(reason).c_str());
}

void SavingNotice::problemFound(const std::string& reason) {
    // A kept reason means that a note is already due, so later reports neither restart the timer
    // nor change the text.
    if (m_told || !m_reason.empty()) {
        return;
    }
    m_reason = reason;
    // A write fails mostly just before a screen is replaced: the note goes on the one that follows.
    eng::Director::getInstance()->getScheduler()->schedule([this](float) { showWhenAScreenRuns(); }, this, 0,
                                                           TIMER_KEY);
}

void SavingNotice::showWhenAScreenRuns() {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* running = director->getRunningScene();
    // A note placed on a fade, or on a scene about to be replaced, would vanish with it.
    if (!running || dynamic_cast<eng::TransitionFade*>(running) || director->hasPendingScene()) {
        return;
    }
    // The note goes on the scene's first child, or on the scene itself when it has none.
    eng::Node* screen = running->getChildren().empty() ? running : running->getChildren().front();
    play::showNotice(screen, text(m_reason));
    m_told = true;
    director->getScheduler()->unschedule(TIMER_KEY, this);
}
