#pragma once

#include <QAbstractButton>

#include <functional>
#include <string>

namespace helm {

// One tab in the settings sidebar: its symbol and title, on a rounded highlight while selected,
// ringed while the keyboard has it. The sidebar is one stop for Tab, its open tab's row; Up,
// Down, Home and End are handed to onStep to move along it.
class SidebarRow : public QAbstractButton {
public:
    // Asked to move by a row (-1, +1) or to the first or last (INT_MIN, INT_MAX).
    std::function<void(int)> onStep = [](int) {};

    SidebarRow(std::string id, const QString& title, std::string symbol, QWidget* parent = nullptr);

    const std::string& id() const { return id_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return {186, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string id_;
    std::string symbol_;
    bool selected_ = false;
};

} // namespace helm
