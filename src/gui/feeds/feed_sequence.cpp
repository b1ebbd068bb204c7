/*
 * Shows the feed sequence plans in a list and lets the user add, change and delete plans of up to
 * three diets, with a condition and value for each change of diet. Plans are read from the plans
 * file into PlanT, shown through a PlanForm, and taken back from the controls as a PlanForm on
 * saving. A save or delete works on a copy of the table, writes the file, and only then replaces
 * PlanT and the count in the store and tells the other windows. FormActivate has to run before the
 * list and combo boxes hold anything. After that, selectedSeq, newPlan, pending_ and the read-only
 * state decide which controls and buttons work.
 */
#include "feeds/feed_sequence.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <span>

#include "app/text_file.h"
#include "feeds/feed_editing.h"
#include "feeds/file_changes.h"
#include "feeds/follow_changes.h"
#include "feeds/plan_file.h"
#include "feeds/plan_users.h"
#include "growthfit/growth_model.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/refusal_line.h"
#include "ui/save_dialog.h"
#include "ui/unsaved_question.h"
#include "ui/widgets_util.h"
#include "ui/window_title.h"

namespace kv::gui {

namespace {

// Longest plan name the edit takes, counted as QString counts it, in UTF-16 units: a character
// outside the basic plane uses two of the 30.
constexpr int name_length = 30;
// Window heights with only the list in view and with the plan form shown; setCollapsed switches
// between them and leaves the width as it is.
constexpr int collapsed_height = 265;
constexpr int expanded_height = 470;

std::string ss(const QString& s) { return s.toUtf8().toStdString(); }
// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

TFeedSequence::TFeedSequence(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers)
    : ToolWindow(owner, std::move(openers)),
      store_(store),
      folder_(std::move(folder)),
      PlanT(std::make_unique<PlanTable>()) {
    buildControls();
    resize(1071, expanded_height);
    centreOnOwner();
}

// Defined here, where PlanTable is a complete type, because the unique_ptr member PlanT has to
// delete the table.
TFeedSequence::~TFeedSequence() = default;

// ---------------------------------------------------------------------------
// Controls

void TFeedSequence::buildControls() {
    GroupBoxList = new QGroupBox(QStringLiteral(" Available feed sequence plans "));
    ListViewFSP =
        ui::makeReadOnlyListView(QStringLiteral("ListViewFSP"), QStringLiteral("Select a feed sequence plan to edit"));
    ListViewFSP->setMinimumHeight(150);
    connect(ListViewFSP, &QTreeWidget::itemSelectionChanged, this, [this] { ListViewFSPSelectItem(); });
    auto* listLayout = new QVBoxLayout(GroupBoxList);
    listLayout->addWidget(ListViewFSP);

    auto button = [this](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon) {
        return ui::makeButton(this, QLatin1String(name), QLatin1String(caption), QLatin1String(hint), icon);
    };
    BitBtnNew = button("BitBtnNew", "New", "Add a new feed sequence plan to the list", QStyle::SP_FileDialogNewFolder);
    BitBtnSave = button("BitBtnSave", "Save", "Save the sequence plan", QStyle::SP_DialogSaveButton);
    // One button deletes the plan selected in the list.
    BitBtnCancel = button("BitBtnCancel", "Delete plan", "Discard modification", QStyle::SP_TrashIcon);
    connect(BitBtnNew, &QPushButton::clicked, this, [this] { BitBtnNewClick(); });
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { BitBtnSaveClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, [this] { BitBtnCancelClick(); });

    GroupBoxOnePlan = new QGroupBox(QStringLiteral("Feed sequence plan: Plan #1"));
    GroupBoxOnePlan->setObjectName(QStringLiteral("GroupBoxOnePlan"));

    // The name row sits in a widget of its own so that it can be enabled apart from the other
    // controls: a name is typed only for a new plan and stays fixed once the plan is stored.
    PanelEditName = new QWidget;
    EditName = new ui::FilteredEdit;
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setToolTip(QStringLiteral("Name of the Feed sequence plan"));
    // The filter judges the whole text as it would become, so a 30th character is taken and a 31st
    // refused.
    EditName->setKeyFilter([](QChar, const QString& proposed) { return proposed.size() <= name_length; },
                           QStringLiteral("names of at most %1 characters").arg(name_length));
    auto* nameRow = new QHBoxLayout(PanelEditName);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(new QLabel(QStringLiteral("Name")));
    nameRow->addWidget(EditName, 1);

    auto combo = [this](const char* name, const char* hint) {
        auto* c = new QComboBox;
        c->setObjectName(QLatin1String(name));
        if (hint) c->setToolTip(QLatin1String(hint));
        // currentIndexChanged also fires when the code fills or sets the box, not only on a user's
        // choice. ComboBoxClick therefore ignores it while in_feed_init is set.
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ComboBoxClick(); });
        return c;
    };
    ComboBoxFeed1 = combo("ComboBoxFeed1", "The first diet");
    ComboBoxFeed2 = combo("ComboBoxFeed2", "The second diet");
    ComboBoxFeed3 = combo("ComboBoxFeed3", "The third diet");
    ComboBoxCondition = combo("ComboBoxCondition", "Condition of the change to the second diet");
    ComboBoxCondition3 = combo("ComboBoxCondition3", "Condition of the change to the third diet");
    for (QComboBox* c : {ComboBoxFeed1, ComboBoxFeed2, ComboBoxFeed3}) {
        c->setMinimumWidth(260);
        c->setMaxVisibleItems(20);
    }
    for (QComboBox* c : {ComboBoxCondition, ComboBoxCondition3}) c->setMinimumWidth(120);

    auto valueEdit = [this](const char* name, const char* hint) {
        auto* e = new ui::FilteredEdit;
        e->setObjectName(QLatin1String(name));
        if (hint) e->setToolTip(QLatin1String(hint));
        e->setMaxLength(3);
        e->setFixedWidth(56);
        e->setAlignment(Qt::AlignRight);
        e->setKeyFilter(
            [](QChar typed, const QString& proposed) {
                // The test for ASCII must come before the cast, which keeps only the low byte:
                // U+0135 would otherwise turn into 0x35, the digit 5, and pass as a number key.
                return typed.unicode() < 128 && plan_value_key_accepts(static_cast<char>(typed.unicode()), ss(proposed));
            },
            ui::rangeTakes(0, 999, 0, QLatin1Char('.')));
        connect(e, &QLineEdit::textChanged, this, [this] { EditValueChange(); });
        return e;
    };
    EditValue = valueEdit("EditValue", "The value of the condition of the change to the second diet");
    EditValue3 = valueEdit("EditValue3", "The value of the condition of the change to the third diet");
    connect(EditName, &QLineEdit::textChanged, this, [this] { EditValueChange(); });
    LabelUnit = new QLabel;
    LabelUnit->setObjectName(QStringLiteral("LabelUnit"));
    LabelUnit3 = new QLabel;
    LabelUnit3->setObjectName(QStringLiteral("LabelUnit3"));
    for (QLabel* l : {LabelUnit, LabelUnit3}) l->setMinimumWidth(40);

    auto* grid = new QGridLayout;
    auto bold = [](const char* text) {
        auto* l = new QLabel(QLatin1String(text));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    grid->addWidget(bold("Condition"), 0, 2);
    grid->addWidget(bold("Value"), 0, 3);
    grid->addWidget(bold("Unit"), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Diet 1")), 1, 0);
    grid->addWidget(ComboBoxFeed1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Diet 2")), 2, 0);
    grid->addWidget(ComboBoxFeed2, 2, 1);
    grid->addWidget(ComboBoxCondition, 2, 2);
    grid->addWidget(EditValue, 2, 3);
    grid->addWidget(LabelUnit, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("Diet 3")), 3, 0);
    grid->addWidget(ComboBoxFeed3, 3, 1);
    grid->addWidget(ComboBoxCondition3, 3, 2);
    grid->addWidget(EditValue3, 3, 3);
    grid->addWidget(LabelUnit3, 3, 4);
    grid->setColumnStretch(5, 1);

    auto* planLayout = new QVBoxLayout(GroupBoxOnePlan);
    auto* planTop = new QHBoxLayout;
    planTop->addWidget(PanelEditName, 1);
    planTop->addStretch(1);
    planLayout->addLayout(planTop);
    planLayout->addLayout(grid);

    NewRefusal = new ui::RefusalLine(BitBtnNew);
    SaveRefusal = new ui::RefusalLine(BitBtnSave);
    // Tied to BitBtnCancel because that is the button that deletes a plan.
    DeleteRefusal = new ui::RefusalLine(BitBtnCancel);
    auto* reasons = new QVBoxLayout;
    reasons->addWidget(NewRefusal);
    reasons->addWidget(SaveRefusal);
    reasons->addWidget(DeleteRefusal);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnNew);
    buttons->addWidget(BitBtnSave);
    buttons->addWidget(BitBtnCancel);
    // The stretch of 100 against 1 gives nearly all the spare width to the reasons.
    buttons->addLayout(reasons, 100);
    buttons->addStretch(1);  // keeps the buttons compact while the line is hidden

    auto* top = new QVBoxLayout(this);
    top->addWidget(GroupBoxList, 1);
    top->addLayout(buttons);
    top->addWidget(GroupBoxOnePlan);

    // The window starts with only the list, the same state that setCollapsed(true) leaves, so
    // nothing can be edited before the plans are read.
    GroupBoxOnePlan->hide();
    BitBtnSave->hide();
    BitBtnSave->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Helpers

std::filesystem::path TFeedSequence::plansFile() const { return folder_ / std::string(feedsequenceplans_csv_name); }

void TFeedSequence::warn(const QString& text) {
    MyMessageDlg(text, mtWarning, {mbOK}, {QStringLiteral("OK")}, QString(), this);
}

// isHidden tells whether the box itself was hidden, not whether it is on screen, so the answer is
// also right while the whole window is not shown yet.
bool TFeedSequence::collapsed() const { return GroupBoxOnePlan->isHidden(); }

void TFeedSequence::setCollapsed(bool on) {
    GroupBoxOnePlan->setVisible(!on);
    // Save works on the plan shown: without one it is hidden.
    BitBtnSave->setVisible(!on);
    if (on) {
        // Only the list shows: shrink to it once the layout has settled.
        QTimer::singleShot(0, this, [this] {
            // Asked again because a plan may have been opened between the call and this timer;
            // shrinking then would squeeze the form.
            if (collapsed()) resizeInPlace(this, QSize(width(), collapsed_height));
        });
    } else if (height() < expanded_height) {
        resizeInPlace(this, QSize(width(), expanded_height));
    }
}

// Takes the controls as they stand, without checking them; plan_refusal judges the result. The
// combo index of a diet is its feed number, with 0 for no diet and -1 where showForm found no
// matching entry.
PlanForm TFeedSequence::currentForm() const {
    PlanForm f;
    f.name = ss(EditName->text());
    f.feed1 = ComboBoxFeed1->currentIndex();
    f.feed2 = ComboBoxFeed2->currentIndex();
    f.feed3 = ComboBoxFeed3->currentIndex();
    f.condition = ComboBoxCondition->currentIndex();
    f.condition3 = ComboBoxCondition3->currentIndex();
    f.value = ss(EditValue->text());
    f.value3 = ss(EditValue3->text());
    return f;
}

// Two causes lock the plans: the plans file did not read whole, or the feed table did not. Both
// would make a save lose data, so New, Save and Delete all ask here first.
bool TFeedSequence::readOnly() const { return readFailed_ || store_.feed_table_partial; }

// newPlan and selectedSeq must be up to date before this is asked, as the answer rests on both.
// Plan numbers up to builtin_plan_count are the built-in ones.
bool TFeedSequence::planEditable() const {
    return !readOnly() && (newPlan || selectedSeq > builtin_plan_count);
}

void TFeedSequence::setPlanControlsEnabled(bool on) {
    // The list type is spelled out because the pointers are of different classes, from which no
    // common element type can be deduced. The name edit is left out, as PanelEditName governs it.
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxFeed1, ComboBoxFeed2, ComboBoxFeed3, ComboBoxCondition,
                                                      ComboBoxCondition3, EditValue, EditValue3})
        w->setEnabled(on);
}

namespace {

QString builtInPlans() { return QStringLiteral("Plans #1 to #%1 are built in").arg(builtin_plan_count); }

}  // namespace

// Sets New and Delete with their reasons from readOnly(), selectedSeq and store_.sequence_size.
// Call it after each change of one of these, or the buttons keep the state of the previous
// selection.
void TFeedSequence::refreshDeleteAndNew() {
    // A list that holds as many plans as the file can take: New says why it
    // waits, rather than let a plan be filled in that Save must refuse.
    const bool full = store_.sequence_size >= max_plan_count;
    BitBtnNew->setEnabled(!readOnly() && !full);
    if (full && !readOnly())
        NewRefusal->refuse(qs(plan_limit_message) + QStringLiteral(" New waits until a plan is deleted."));
    else
        NewRefusal->clear();
    // The read-only case has to come first: the later branches would enable Delete for a plan of
    // the user's own even though the file must be left alone.
    if (readOnly()) {
        // The line beside Save says that the plans are only shown.
        DeleteRefusal->clear();
        BitBtnCancel->setEnabled(false);
    } else if (selectedSeq < 1 || selectedSeq > store_.sequence_size) {
        DeleteRefusal->refuse(QStringLiteral("\"Delete plan\" waits for a plan of your own to be selected in the list."));
    } else if (selectedSeq <= builtin_plan_count) {
        DeleteRefusal->refuse(builtInPlans() + QStringLiteral(": they cannot be deleted."));
    } else {
        DeleteRefusal->clear();
        BitBtnCancel->setEnabled(true);
    }
}

// The order of the tests decides which reason is shown: read-only, no plan in view, built-in plan,
// nothing changed, and last what the form lacks. Save is enabled only when all of them pass.
void TFeedSequence::refreshSaveButton() {
    if (readOnly()) {
        QString why = store_.feed_table_partial
                          ? qs(plans_need_whole_feed_table_message(store_))
                          : QStringLiteral("The feed sequence plan file cannot be read; the plans are shown read-only.");
        // A plan shown that needs a feed whose line does not read says so.
        if (!collapsed() && !newPlan && selectedSeq >= 1 && selectedSeq <= store_.sequence_size) {
            // Only the feed_size entries in use are handed over, not the whole capacity of the
            // table.
            const std::string refusal = kv::plan_unread_feed(
                (*PlanT)[selectedSeq], std::span<const feed_type>(store_.feedT.begin(), static_cast<std::size_t>(store_.feed_size)));
            if (!refusal.empty()) why = qs(refusal) + "\r\n" + why;
        }
        SaveRefusal->refuse(why);
        return;
    }
    if (collapsed()) {
        SaveRefusal->clear();
        BitBtnSave->setEnabled(false);
        return;
    }
    if (!planEditable()) {
        SaveRefusal->refuse(builtInPlans() +
                            QStringLiteral(" and read-only: they can be looked at and chosen in the tools, not changed. "
                                           "\"New\" starts a plan of your own."));
        return;
    }
    // A new plan skips this test, so that the user sees at once what it lacks although nothing has
    // been typed.
    if (!pending_ && !newPlan) {
        SaveRefusal->refuse(QStringLiteral("Nothing has been changed yet."));
        return;
    }
    const PlanRefusal r = plan_refusal(currentForm());
    if (r.reason.empty()) {
        SaveRefusal->clear();
        BitBtnSave->setEnabled(true);
        return;
    }
    // The refusal names its control by object name, so the names set in buildControls have to
    // match those plan_refusal gives. The control found is passed along with the reason.
    QWidget* lacking = findChild<QWidget*>(qs(r.control));
    SaveRefusal->refuse(qs(r.reason), {lacking});
}

// Writes the given table and reports a failure to the user itself. On false the callers return at
// once and leave PlanT and store_.sequence_size as they were, so memory keeps matching the last
// good state. `title` heads the message for a file changed on disk.
bool TFeedSequence::savePlans(const PlanTable& plans, int size, const QString& title) {
    try {
        // A file of two encodings is written in one now: say so.
        if (const std::string notice = save_plans(plansFile(), plans, size, store_.plans_file_read); !notice.empty())
            warn(qs(notice));
        return true;
    } catch (const FileChangedOnDisk& e) {
        ui::reportChangedOnDisk(this, e,
                                QStringLiteral("Close the plan editor and open it again to see the plans as the file "
                                               "holds them now, then make your change again."),
                                title);
        return false;
    } catch (const Error& e) {
        ui::reportSaveFailure(this, e);
        return false;
    }
}

// Asks the windows that hold plans and stops at the first that gives a reason, so the user gets
// one message. Save and delete call it before touching the table.
bool TFeedSequence::planChangeWaits() {
    for (PlanUser* u : planUsers(parentWidget()))
        if (const QString why = u->planChangeWait(); !why.isEmpty()) {
            warn(why);
            return true;
        }
    return false;
}

// Call this only after PlanT and store_.sequence_size hold the new state, since both are passed on
// to the other windows. A failure here comes after the plans file was written, so it is only
// reported and nothing is rolled back.
void TFeedSequence::followPlanChange(const PlanChange& change) {
    follow_plan_change(store_, change);
    if (const QString why = tellPlanChange(parentWidget(), store_, folder_, change, *PlanT, store_.sequence_size);
        !why.isEmpty())
        warn(QStringLiteral("The plans were saved, but the plans remembered for the data sets could not be "
                            "updated:\r\n") +
             why);
}

// ---------------------------------------------------------------------------
// First activation, list and combo boxes

void TFeedSequence::FormActivate() {
    setWindowTitle(ui::toolWindowTitle(QStringLiteral("Feed Sequence Module")));
    // The plans as the file holds them now; where it changed since the
    // program last read it, the windows that hold plans follow.
    readFeedSequenceFile();
    PrepareComboboxes();
    setCollapsed(true);
    refreshSaveButton();
    // Plans name their feeds by position: against a feed table that was not
    // read whole, a plan naming an unread feed would lose that diet when
    // saved.
    if (store_.feed_table_partial) warn(QString::fromStdString(plans_need_whole_feed_table_message(store_)));
    // Lines read in another encoding than the rest of the plans file: their
    // names may not be what was typed.
    if (const std::string notice = file_encoding_notice(plansFile()); !notice.empty()) warn(qs(notice) + ".");
}

// Fills PlanT, the count in the store and the list from the file. Clearing the list can change its
// selection, so callers that run while a plan is shown block the list's signals around this call.
void TFeedSequence::readFeedSequenceFile() {
    ListViewFSP->clear();
    // Headers and widths are set on the first reading only; clear() removes the rows but keeps the
    // header, so widths the user dragged survive later readings.
    if (ListViewFSP->columnCount() != 11) {
        ListViewFSP->setColumnCount(11);
        const QStringList titles = {"#",    "Sequence Plan", "Feed 1",    "Feed 2", "Condition", "Value",
                                    "Unit", "Feed 3",        "Condition", "Value",  "Unit"};
        ListViewFSP->setHeaderLabels(titles);
        const int widths[] = {30, 150, 150, 150, 80, 45, 40, 150, 80, 45, 40};
        for (int c = 0; c < 11; ++c) {
            ListViewFSP->setColumnWidth(c, widths[c]);
            ListViewFSP->headerItem()->setTextAlignment(c, Qt::AlignCenter);
        }
    }
    GroupBoxList->setTitle(QStringLiteral(" Available feed sequence plans "));
    readFailed_ = false;
    int n = 0;
    try {
        // Told of its own reading, the editor would read the list again.
        reading_ = true;
        read_plans_taking_changes(store_, plansFile(), *PlanT, n);
        reading_ = false;
    } catch (const Error& e) {
        reading_ = false;
        // Saving now would drop the plans after the bad line: show what was
        // read, but leave the file alone.
        readFailed_ = true;
        warn(QStringLiteral("The feed sequence plan file cannot be read; the plans are shown read-only.\r\n") +
             QString::fromStdString(e.what()));
    }
    // Set after a failed reading as well, so that the count agrees with the rows listed below.
    store_.sequence_size = n;
    if (!store_.plans_file_read.bytes && !readFailed_) {
        GroupBoxList->setTitle(qs(no_plan_caption));
        return;
    }
    // Plan i becomes list item i - 1; the selection, save and delete code all rely on this offset.
    for (int i = 1; i <= n; ++i) addListRow(i);
    refreshDeleteAndNew();
}

void TFeedSequence::addListRow(int n) {
    const auto cols = plan_list_columns((*PlanT)[n]);
    QStringList texts;
    for (const auto& c : cols) texts << QString::fromStdString(c);
    auto* item = new QTreeWidgetItem(texts);
    for (int c = 0; c < 11; ++c) item->setTextAlignment(c, Qt::AlignCenter);
    ListViewFSP->addTopLevelItem(item);
}

// Index 0 stands for no diet and feed n sits at index n, so a plan's feed number is used directly
// as a combo index. Run this again whenever the feed table changes and call showForm after it,
// because it resets every choice.
void TFeedSequence::PrepareComboboxes() {
    // Keeps the handlers from taking the filling for edits by the user, which would set pending_
    // and ask about unsaved changes on closing.
    in_feed_init = true;
    QStringList names;
    for (int i = 1; i <= store_.feed_size; ++i) names << QString::fromStdString(store_.feedT[i].FoodNameT);
    ComboBoxFeed1->clear();
    ComboBoxFeed1->addItem(QStringLiteral("no diet selected"));
    ComboBoxFeed1->addItems(names);
    for (QComboBox* c : {ComboBoxFeed2, ComboBoxFeed3}) {
        c->clear();
        c->addItem(QString());
        c->addItems(names);
    }
    for (QComboBox* c : {ComboBoxCondition, ComboBoxCondition3}) {
        c->clear();
        for (int k = 0; k <= 2; ++k) c->addItem(qs(condition_name(k)));
    }
    for (QComboBox* c : {ComboBoxFeed1, ComboBoxFeed2, ComboBoxFeed3, ComboBoxCondition, ComboBoxCondition3})
        c->setCurrentIndex(0);
    LabelUnit->clear();
    LabelUnit3->clear();
    EditValue->clear();
    EditValue3->clear();
    in_feed_init = false;
}

void TFeedSequence::SetUnitLabel() {
    LabelUnit->setText(qs(unit_label(ComboBoxCondition->currentIndex())));
    LabelUnit3->setText(qs(unit_label(ComboBoxCondition3->currentIndex())));
}

void TFeedSequence::showForm(const PlanForm& f) {
    in_feed_init = true;
    EditName->setText(QString::fromStdString(f.name));
    // An index outside the list leaves the box empty instead of showing a wrong feed: with 40
    // feeds there are 41 entries, so 40 is taken and 41 becomes -1.
    auto set = [](QComboBox* c, int index) { c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1); };
    set(ComboBoxFeed1, f.feed1);
    set(ComboBoxFeed2, f.feed2);
    set(ComboBoxFeed3, f.feed3);
    set(ComboBoxCondition, f.condition);
    set(ComboBoxCondition3, f.condition3);
    EditValue->setText(QString::fromStdString(f.value));
    EditValue3->setText(QString::fromStdString(f.value3));
    in_feed_init = false;
}

// Loads stored plan pN into the form and opens it. selectedSeq must already be pN, because
// planEditable and both refresh calls go by it and not by the argument.
void TFeedSequence::modositasraFeltolt(int pN) {
    const PlanRow& p = (*PlanT)[pN];
    showForm(plan_form(p));
    const auto cols = plan_list_columns(p);  // the units as the list shows them
    // Columns 6 and 10 are the two "Unit" columns of the list, for the second and the third diet.
    LabelUnit->setText(QString::fromStdString(cols[6]));
    LabelUnit3->setText(QString::fromStdString(cols[10]));
    GroupBoxOnePlan->setTitle(QStringLiteral("Feed sequence plan: Plan #%1").arg(pN));
    PanelEditName->setEnabled(false);
    // Cleared before planEditable is asked below; left set, it would make a built-in plan
    // editable.
    newPlan = false;
    pending_ = false;
    // A built-in plan (or any plan while the plans are read-only) is only
    // shown: its controls cannot be changed.
    setPlanControlsEnabled(planEditable());
    setCollapsed(false);
    refreshSaveButton();
    refreshDeleteAndNew();
}

// ---------------------------------------------------------------------------
// Event handlers

void TFeedSequence::ListViewFSPSelectItem() {
    const auto items = ListViewFSP->selectedItems();
    // An emptied selection leaves the form as it is.
    if (items.isEmpty()) return;
    selectedID = items.first()->text(0);
    const int n = ListViewFSP->indexOfTopLevelItem(items.first()) + 1;
    if (n < 1 || n > store_.sequence_size) return;
    selectedSeq = n;
    modositasraFeltolt(selectedSeq);
}

void TFeedSequence::BitBtnNewClick() {
    if (store_.sequence_size >= max_plan_count) {
        warn(qs(plan_limit_message));
        return;
    }
    GroupBoxOnePlan->setTitle(QStringLiteral("Feed sequence plan: new plan"));
    PanelEditName->setEnabled(true);
    showForm(PlanForm{});
    SetUnitLabel();
    newPlan = true;
    // An untouched new plan does not count as unsaved work, so the window closes over it without a
    // question; the first edit sets the flag.
    pending_ = false;
    setPlanControlsEnabled(true);
    setCollapsed(false);
    // What the new plan lacks shows at once.
    refreshSaveButton();
    // Any plan of the list can now be chosen again, also the last one shown.
    clearListSelection();
    refreshDeleteAndNew();
    EditName->setFocus();
}

void TFeedSequence::clearListSelection() {
    // With -1, Delete is refused until a plan is selected again.
    selectedSeq = -1;
    selectedID.clear();
    // The list reports only changes of its selection. Clearing it lets a click on the plan shown
    // last count as a change again, and the blocker keeps the clearing itself from reaching the
    // handler.
    const QSignalBlocker block(ListViewFSP);
    ListViewFSP->clearSelection();
    ListViewFSP->setCurrentItem(nullptr);
}

void TFeedSequence::ComboBoxClick() {
    if (in_feed_init) return;
    pending_ = true;
    SetUnitLabel();
    refreshSaveButton();
}

void TFeedSequence::EditValueChange() {
    if (in_feed_init) return;
    pending_ = true;
    refreshSaveButton();
}

// Returns true only when the plan was written, which closeEvent passes on as the result of its
// Save choice. A failed write keeps the form open with the edits in it, while a refusal by the
// table closes the form.
bool TFeedSequence::BitBtnSaveClick() {
    if (readOnly() || !CompleteFeedSequence(currentForm())) return false;
    if (planChangeWaits()) return false;
    // Work on a copy: the table changes only once the file is written.
    auto next = std::make_unique<PlanTable>(*PlanT);
    int size = store_.sequence_size;
    const PlanEdit outcome = newPlan
                                 ? AddnewFeedSequenceToList(*next, size, currentForm(), store_)
                                 : ModifyFeedSequenceToList(*next, size, selectedSeq, currentForm(), store_);
    // A refused plan ends the editing like a saved one: Save is disabled and
    // only the list stays in view.
    switch (outcome) {
        case PlanEdit::duplicate: ShowMessage(qs(plan_exists_message), this); break;
        case PlanEdit::full: warn(qs(plan_limit_message)); break;
        case PlanEdit::read_only: warn(qs(plan_read_only_message)); break;
        case PlanEdit::nothing_selected: break;
        case PlanEdit::done: break;
    }
    if (outcome != PlanEdit::done) {
        pending_ = false;
        setCollapsed(true);
        // No plan is selected: a click on any plan shows it.
        clearListSelection();
        refreshSaveButton();
        refreshDeleteAndNew();
        return false;
    }
    if (!savePlans(*next, size, QStringLiteral("Save feed sequence plan"))) return false;
    // A new plan is the last row, so its number is the size after adding: with 12 plans before,
    // size is 13 and plan 13 is the new one.
    const int changed = newPlan ? size : selectedSeq;
    // Must be worked out before the move below, while PlanT still holds the old row to compare
    // with.
    const bool dietsChanged = !newPlan && !same_diets((*PlanT)[changed], (*next)[changed]);
    PlanT = std::move(next);
    store_.sequence_size = size;
    // Other windows are told only of a new plan or of different diets. Element 2 of a plan row is
    // its name, unlike column 2 of the list, which is "Feed 1".
    if (newPlan || dietsChanged)
        followPlanChange({newPlan ? PlanChange::Kind::added : PlanChange::Kind::changed, changed, (*PlanT)[changed][2]});
    if (newPlan) {
        addListRow(changed);
        GroupBoxList->setTitle(QStringLiteral(" Available feed sequence plans "));
    } else {
        const auto cols = plan_list_columns((*PlanT)[changed]);
        QTreeWidgetItem* item = ListViewFSP->topLevelItem(changed - 1);
        // Starts at 2 because the number and the name of a stored plan do not change here.
        for (int c = 2; c < 11; ++c) item->setText(c, QString::fromStdString(cols[static_cast<std::size_t>(c)]));
    }
    pending_ = false;
    setCollapsed(true);
    // Only the list shows, with no plan selected: a click on any plan, the
    // one just saved too, shows it again.
    clearListSelection();
    refreshSaveButton();
    refreshDeleteAndNew();
    return true;
}

// Deletes the selected plan, whatever the name suggests. Windows running on the plans are asked
// before the user is, so nobody confirms a delete that then has to wait.
void TFeedSequence::BitBtnCancelClick() {
    if (readOnly() || selectedSeq == -1) return;
    if (selectedSeq <= builtin_plan_count) {
        warn(qs(plan_read_only_message));
        return;
    }
    if (planChangeWaits()) return;
    if (MyMessageDlg(qs(plan_delete_question(store_, *PlanT, selectedSeq)), mtWarning, {mbYes, mbNo}, {QStringLiteral("Yes"), QStringLiteral("No")},
                     QString(), this) != mrYes)
        return;
    auto next = std::make_unique<PlanTable>(*PlanT);
    int size = store_.sequence_size;
    const int k = selectedSeq;
    // Copied now, because row k belongs to another plan, or to none, once the table is replaced.
    const std::string name = (*PlanT)[k][2];
    if (delete_plan(*next, size, k) != PlanEdit::done) return;
    if (!savePlans(*next, size, QStringLiteral("Delete plan"))) return;
    PlanT = std::move(next);
    store_.sequence_size = size;
    followPlanChange({PlanChange::Kind::deleted, k, name});
    pending_ = false;
    // The plan that took the deleted one's place (or, after the last, the
    // one before it) is selected and shown.
    ListViewFSP->blockSignals(true);
    readFeedSequenceFile();
    // If 9 plans remain, deleting number 7 shows 7, the former number 8, while deleting number 10
    // shows 9.
    const int shown = std::min(k, store_.sequence_size);
    if (shown >= 1) {
        QTreeWidgetItem* item = ListViewFSP->topLevelItem(shown - 1);
        ListViewFSP->setCurrentItem(item);
        item->setSelected(true);
        selectedID = item->text(0);
    }
    ListViewFSP->blockSignals(false);
    // Set before modositasraFeltolt, which relies on it.
    selectedSeq = shown >= 1 ? shown : -1;
    if (shown >= 1) {
        modositasraFeltolt(shown);
    } else {
        setCollapsed(true);
        refreshSaveButton();
        refreshDeleteAndNew();
    }
}

// Before the first activation there is nothing to bring up to date, as FormActivate will read
// everything. Only a change that renumbers the plans passes its feed number; 0 leaves the numbers
// in the form alone.
void TFeedSequence::feedsChanged(const FeedChange& change) {
    if (!firstActivationDone()) return;
    readAgainKeepingForm(change.renumbers_plans() ? change.feed : 0);
}

// Changes made by this editor are already in its list and form, so only those marked
// outside_editor lead to another reading, and not while its own reading is under way.
void TFeedSequence::plansChanged(const PlanChange& change, const PlanTable&, int) {
    if (!firstActivationDone() || reading_ || !change.outside_editor) return;
    readAgainKeepingForm(0);
}

// Refreshes the list and the combo boxes under an open form without losing what the user typed.
// The form is taken first, because PrepareComboboxes empties the controls; pending_ and newPlan
// are not touched, so unsaved work still counts as unsaved.
void TFeedSequence::readAgainKeepingForm(int deletedFeed) {
    PlanForm f = currentForm();
    const QString unit = LabelUnit->text(), unit3 = LabelUnit3->text();
    // The form holds feeds by position: once feed 3 is deleted, a diet at index 5 has to move to 4
    // to name the same feed in the rebuilt boxes.
    if (deletedFeed > 0) renumber_form_feeds(f, deletedFeed);
    ListViewFSP->blockSignals(true);
    readFeedSequenceFile();
    if (selectedSeq >= 1 && selectedSeq <= store_.sequence_size) {
        ListViewFSP->topLevelItem(selectedSeq - 1)->setSelected(true);
    }
    ListViewFSP->blockSignals(false);
    PrepareComboboxes();
    showForm(f);
    // The unit labels are not part of the form and PrepareComboboxes cleared them, so their texts
    // are put back by hand.
    LabelUnit->setText(unit);
    LabelUnit3->setText(unit3);
    refreshSaveButton();
    refreshDeleteAndNew();
}

// An empty string means that the form can be saved as typed. Unlike refreshSaveButton it does not
// ask whether anything changed, since closeEvent calls it only for pending edits.
QString TFeedSequence::whyNotSavable() const {
    if (readOnly()) return SaveRefusal->reason();
    const PlanRefusal r = plan_refusal(currentForm());
    if (!r.reason.empty()) return qs(r.reason);
    if (!newPlan && selectedSeq <= builtin_plan_count) return qs(plan_read_only_message);
    return {};
}

void TFeedSequence::closeEvent(QCloseEvent* e) {
    // Edits in a collapsed form no longer count, as the user cannot see them.
    if (pending_ && !collapsed()) {
        const QString work = newPlan ? QStringLiteral("The new feed sequence plan")
                                     : QStringLiteral("The feed sequence plan #%1").arg(selectedSeq);
        if (!ui::mayCloseOverUnsaved(this, work, EditName->text().trimmed(), whyNotSavable(),
                                     QStringLiteral("Unsaved feed sequence plan"), [this] { return BitBtnSaveClick(); })) {
            // Ignoring the event keeps the window open, and returning here skips the base class,
            // which would go on with the closing.
            e->ignore();
            return;
        }
    }
    ToolWindow::closeEvent(e);
}

}  // namespace kv::gui
