#include "app/Questions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace helm {
namespace {

// Return or Escape, to whatever has the box's keyboard focus.
void press(QMessageBox& box, Qt::Key key) {
    QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
}

// A question whose yes gives control away or wipes the keys: the no is its default, and
// neither Return nor Escape says yes.
TEST(Questions, ReturnAndEscapeNeverSayYes) {
    int argc = 1;
    char name[] = "questions";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    struct Case {
        const char* question;
        std::string no;
        // Asks, answers with the key and tells whether the answer was yes.
        std::function<bool(Qt::Key, std::string&)> answer;
    };
    const Case cases[] = {
        {"control", "Not now",
         [](Qt::Key key, std::string& defaultButton) {
             bool allowed = false;
             QMessageBox* box = Questions::askControl("PC NEW", [&] { allowed = true; });
             defaultButton = box->defaultButton()->text().toStdString();
             press(*box, key);
             EXPECT_FALSE(box->isVisible());
             return allowed;
         }},
        {"new secret", "Cancel",
         [](Qt::Key key, std::string& defaultButton) {
             QTimer::singleShot(0, [&] {
                 auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                 ASSERT_NE(nullptr, box);
                 defaultButton = box->defaultButton()->text().toStdString();
                 press(*box, key);
             });
             return Questions::askNewSecret();
         }},
    };
    for (const Case& c : cases) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(c.question) + (key == Qt::Key_Return ? " Return" : " Escape"));
            std::string defaultButton;
            EXPECT_FALSE(c.answer(key, defaultButton));
            EXPECT_EQ(c.no, defaultButton);
        }
    }
}

} // namespace
} // namespace helm
