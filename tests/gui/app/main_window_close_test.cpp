// Closing the main window with tool windows open: every window holding
// unsaved work is asked before any window closes, so a Cancel leaves every
// window open with what was set in it, whichever order they were opened in.
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "core/app/temp_folder.h"
#include "digestion/digestion_window.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_sequence.h"
#include "growthfit/fitting_window.h"
#include "pigmodel/temp_pig.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

// A main window with one fitted pig, so that the pig model windows open.
struct Fitted {
    kv::test::TempFolder tmp;
    TForm1 form{tmp.path()};
    MessageDlgScript boxes;
    QPointer<growthfit::TParamEst> fit;

    Fitted() {
        form.FormActivate();
        form.show();
        form.BitBtnParamEst->click();
        fit = qobject_cast<growthfit::TParamEst*>(form.lastToolWindow());
        fit->activateOnce();
        fit->ComboBoxFeedSequence->setCurrentIndex(2);
        fit->ComboBoxFeedSequenceClick();
        fit->ID_Grid->setRow(1);
        fit->ID_GridMouseUp();
        fit->ButtonPEstimClick();
    }
    template <class W>
    QPointer<W> opened() {
        auto* w = qobject_cast<W*>(form.lastToolWindow());
        EXPECT_NE(w, nullptr);
        if (w) w->activateOnce();
        return w;
    }
};

// Work that closing would lose, in each kind of window that holds it.
struct Unsaved {
    const char* name;
    std::function<QPointer<QWidget>(Fitted&)> open;  // opens the window and leaves unsaved work in it
    const char* title;                               // of the question
};

const std::vector<Unsaved>& unsavedKinds() {
    static const std::vector<Unsaved> table = {
        {"digestion project",
         [](Fitted& f) -> QPointer<QWidget> {
             f.form.BitBtnDigest->click();
             QPointer<TDigest> w = f.opened<TDigest>();
             w->pigButton()->click();
             return w.data();
         },
         "Unsaved project"},
        {"feed composition",
         [](Fitted& f) -> QPointer<QWidget> {
             f.form.Feedcomposition1->trigger();
             QPointer<TFeedComposition> w = f.opened<TFeedComposition>();
             w->ListViewFSP->topLevelItem(1)->setSelected(true);
             w->BitBtnNewClick();  // a clone, not saved
             return w.data();
         },
         "Unsaved feed composition"},
        {"feed sequence plan",
         [](Fitted& f) -> QPointer<QWidget> {
             f.form.Feedsequenceplan1->trigger();
             QPointer<TFeedSequence> w = f.opened<TFeedSequence>();
             w->BitBtnNew->click();
             QTest::keyClicks(w->EditName, "Mine");
             return w.data();
         },
         "Unsaved feed sequence plan"},
    };
    return table;
}

TEST(ClosingTheMainWindow, CancelAnywhereKeepsEveryWindowAsItWas) {
    for (const Unsaved& kind : unsavedKinds())
        for (bool unsavedFirst : {false, true}) {
            const std::string where = std::string(kind.name) + (unsavedFirst ? ", opened first" : ", opened last");
            SCOPED_TRACE(where);
            Fitted f;
            ASSERT_TRUE(f.form.pigGate());
            QPointer<QWidget> unsaved;
            if (unsavedFirst) unsaved = kind.open(f);

            // Windows without unsaved work, with something set in them.
            f.form.BitBtnFittedPig->click();
            QPointer<pigmodel::TTempPig> pig = f.opened<pigmodel::TTempPig>();
            ASSERT_TRUE(pig);
            pig->ButtonTemp->click();
            QTest::keyClicks(pig->PanelTemperature->EditTemp, "-5");
            pig->PanelTemperature->ButtonSetTemp->click();
            const int days = pig->session()->result()->duration;
            ASSERT_EQ(pig->session()->climate.T_ambient_194[days], -5);
            f.form.BitBtnModelPlay->click();
            QPointer<QWidget> fattyAcid = f.form.lastToolWindow();
            f.form.BitBtnPerturb->click();
            QPointer<QWidget> perturbation = f.form.lastToolWindow();

            if (!unsavedFirst) unsaved = kind.open(f);
            ASSERT_TRUE(unsaved);
            const size_t asked = f.boxes.shown().size();

            f.boxes.answer(QString("Cancel"));
            EXPECT_FALSE(f.form.close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(f.boxes.shown().size(), asked + 1);
            EXPECT_EQ(f.boxes.shown().back().title, kind.title);
            EXPECT_TRUE(f.form.isVisible());
            const auto windows = [&] {
                return std::vector<QWidget*>{f.fit.data(), pig.data(), fattyAcid.data(), perturbation.data(),
                                             unsaved.data()};
            };
            for (QWidget* w : windows()) {
                ASSERT_NE(w, nullptr) << "a window was closed";
                EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            }
            for (int k : {1, days}) EXPECT_EQ(pig->session()->climate.T_ambient_194[k], -5) << k;
            EXPECT_EQ(pig->PanelTemperature->StringGridTemp->Cells(2, days), "-5");
            EXPECT_EQ(f.fit->ComboBoxFeedSequence->currentIndex(), 2);

            // Asked again, Discard: now every window goes, asked once each.
            f.boxes.answer(QString("Discard"));
            EXPECT_TRUE(f.form.close());
            EXPECT_EQ(f.boxes.shown().size(), asked + 2);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (QWidget* w : windows()) EXPECT_EQ(w, nullptr);
        }
}

// Two windows with unsaved work: the first one's Save or Discard closes
// nothing when the second one is cancelled.
TEST(ClosingTheMainWindow, AnAnswerBeforeACancelClosesNothing) {
    Fitted f;
    QPointer<QWidget> digestion = unsavedKinds()[0].open(f);
    QPointer<QWidget> plan = unsavedKinds()[2].open(f);
    f.boxes.answer(QString("Discard"));
    f.boxes.answer(QString("Cancel"));
    EXPECT_FALSE(f.form.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(digestion);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(digestion->isVisible());
    EXPECT_TRUE(qobject_cast<TDigest*>(digestion.data())->pigButton()->isChecked());  // not discarded
    EXPECT_EQ(qobject_cast<TFeedSequence*>(plan.data())->EditName->text(), "Mine");

    // Both asked again; both discarded, both close.
    f.boxes.answer(QString("Discard"));
    f.boxes.answer(QString("Discard"));
    EXPECT_TRUE(f.form.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(digestion.isNull());
    EXPECT_TRUE(plan.isNull());
}

}  // namespace
}  // namespace kv::gui
