/*
 * A settings page for the paired PCs: action buttons, a pairing note, the Tailscale switch, the
 * allowed-PCs row, the new-secret row, a note on where keys are kept, and one row per computer.
 * Each onSync closure refreshes its own part from the model or the prefs, and the final sync()
 * runs them all once. The computer rows live in rows_, keyed by id, and are updated in place.
 */
#include "windows/ComputersPage.h"

#include "desk/PCName.h"
#include "platform/Paths.h"
#include "ui/Palette.h"
#include "windows/ComputerRow.h"
#include "windows/SettingsKit.h"
#include "windows/SettingsRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace helm {

// The home prefix becomes "~". For example, with home /home/u, the file /home/u/.keys is shown as
// ~/.keys. The trailing slash in the test keeps /home/user2 from being shortened.
std::string ComputersPage::keptText(const std::string& file) {
    std::string shown = file;
    const std::string home = paths::home();
    if (!home.empty() && shown.rfind(home + "/", 0) == 0) {
        shown = "~" + shown.substr(home.size());
    }
    return "The keyring can't be used, so the PCs' keys are kept in " + shown +
           ", a file only you can read. They move into the keyring once it can be used.";
}

ComputersPage::ComputersPage(SettingsModel& m, QWidget* parent) : SettingsPage(m, parent) {
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addWidget(SettingsKit::button("Add a PC…", [this] { model.onAddPC(); }));
    buttons->addWidget(
        SettingsKit::button("Show numbers on screens", [this] { model.onIdentify(); }));
    buttons->addStretch(1);
    stack->addLayout(buttons);
    QLabel* pairNote = SettingsKit::text("", 13, gWarn, QFont::DemiBold, true);
    stack->addWidget(pairNote);
    // The note is hidden whenever the model has none to show.
    onSync([this, pairNote] {
        pairNote->setVisible(model.pairNote().has_value());
        pairNote->setText(QString::fromStdString(model.pairNote().value_or("")));
    });
    addSwitch(
        "Only connect over Tailscale",
        "Helmvantor is then invisible on the network you're on (a café, the office) and only "
        "your own Tailscale devices can reach it. Your PCs need Tailscale too.",
        [this] { return prefs.tailscaleOnly(); },
        [this](bool v) { prefs.set(PrefKey::tailscaleOnly, v); });
    SettingsRow* allowed =
        addButtonRow("PCs whose keyboard and mouse may control this computer", "", "Ask again",
                     [this] { prefs.set(PrefKey::allowedPCs, std::vector<std::string>{}); });
    onSync([this, allowed] {
        const auto& ids = prefs.allowedPCs();
        // The row shows only when some PC is allowed, and its help names them with commas between.
        allowed->setVisible(!ids.empty());
        std::string help;
        for (const std::string& id : ids) {
            help += (help.empty() ? "" : ", ") + shownPCName(id);
        }
        allowed->setHelp(help);
    });
    auto* divider = new QFrame();
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette p = divider->palette();
    p.setColor(QPalette::Window, gLine);
    divider->setPalette(p);
    stack->addWidget(divider);
    addButtonRow("Start over with a new secret",
                 "Every PC has to be paired again. Use this if a PC was lost or given away.",
                 "New secret…", [this] { model.onNewSecret(); });
    QLabel* kept = addText("", 12, gMuted);
    kept->setWordWrap(true);
    onSync([this, kept] {
        const std::optional<std::string>& file = model.secretsFile();
        // The text is set even when no file is in use, but then it stays hidden.
        kept->setVisible(file.has_value());
        kept->setText(QString::fromStdString(keptText(file.value_or(""))));
    });
    // Computer rows are synced after all the fixed widgets have been added.
    onSync([this] { syncRows(); });
    sync();
}

std::vector<ComputerRow*> ComputersPage::computerRows() const {
    std::vector<ComputerRow*> out;
    // Rows come back in the model's order; an id without a row yet is skipped.
    for (const auto& c : model.computers()) {
        auto it = rows_.find(c.id);
        if (it != rows_.end()) {
            out.push_back(it->second);
        }
    }
    return out;
}

// Rows are keyed by computer id and updated in place: a row made again would lose the name
// field's focus and what the user is typing.
void ComputersPage::syncRows() {
    const auto& list = model.computers();
    // First, rows whose id has left the model's list are deleted.
    for (auto it = rows_.begin(); it != rows_.end();) {
        bool kept = false;
        for (const auto& c : list) {
            kept = kept || c.id == it->first;
        }
        if (kept) {
            ++it;
        } else {
            delete it->second;
            it = rows_.erase(it);
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // operator[] makes an empty entry for a new id, which is then filled with a new row.
        ComputerRow*& row = rows_[list[i].id];
        if (row == nullptr) {
            row = new ComputerRow(model, list[i].id, this);
        }
        // Row i is moved to position i of the stack only when it is elsewhere, so the computer
        // rows come first, in list order.
        if (stack->indexOf(row) != static_cast<int>(i)) {
            stack->removeWidget(row);
            stack->insertWidget(static_cast<int>(i), row);
        }
        row->show(list[i]);
    }
}

} // namespace helm
