/*
 * Edits the feeds of feed.csv in a form beside their list, and shows energies computed from the
 * text as typed. Choosing a row fills the form from store_.feedT; a change of the user marks it
 * pending and refreshes the derived values, the energies and the reasons why a button waits; Save
 * converts the form, hands it to save_feed and then tells the other windows. utFelt is the feed
 * the form was loaded or cloned from, selectedFeed the row in use or -1 while list events must be
 * ignored, and loading_ silences the edits while code fills them. FormActivate has to load the
 * data before the handlers make sense.
 */
#include "feeds/feed_composition.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/file_as_read.h"
#include "app/startup/first_run.h"
#include "app/text_file.h"
#include "feeds/feed_sequence.h"
#include "feeds/follow_changes.h"
#include "feeds/plan_users.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/refusal_line.h"
#include "ui/save_dialog.h"
#include "ui/unsaved_question.h"
#include "ui/widgets_util.h"
#include "ui/window_title.h"

namespace kv::gui {

namespace {

// Compared with QString::size(), which counts UTF-16 units: a character outside the basic plane
// takes two of the 30.
constexpr int name_length = 30;

// The length is passed on because a string_view need not end in a zero byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string ss(const QString& s) { return s.toUtf8().toStdString(); }

QLabel* header(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A row of the feed list: the feed's position and its name, both centred.
QTreeWidgetItem* feedRow(int position, const QString& name) {
    // Column 0 is more than decoration: ListViewFSPSelectItem reads the feed's position back from
    // this text.
    auto* item = new QTreeWidgetItem({QString::number(position), name});
    item->setTextAlignment(0, Qt::AlignCenter);
    item->setTextAlignment(1, Qt::AlignCenter);
    return item;
}

QLabel* valueLabel(const char* name) {
    auto* l = new QLabel(QStringLiteral("0.000"));
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keeps the column from collapsing while NEFuncLabel blanks the text.
    l->setMinimumWidth(60);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// Leaves a window with controls but no feeds; the list and the form are filled in FormActivate.
TFeedComposition::TFeedComposition(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers)
    : ToolWindow(owner, std::move(openers)), store_(store), folder_(std::move(folder)) {
    buildControls();
    resize(880, 560);
    centreOnOwner();
}

// ---------------------------------------------------------------------------
// Controls

ui::FilteredEdit* TFeedComposition::makeEdit(std::string_view name) {
    // One index serves the definition in feed_edits, the slot in edits_ and the value in FeedForm.
    // The loops over edits_ use each slot without a null check, so the pages together have to make
    // an edit for each slot before a form is read or loaded.
    const int i = feed_edit_index(name);
    const FeedEdit& def = feed_edits[static_cast<std::size_t>(i)];
    auto* e = new ui::FilteredEdit;
    e->setObjectName(qs(name));
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(72);
    e->setToolTip(qs(def.caption));
    const FeedKeyFilter filter = def.filter;
    const FeedKeyLimits limits = feed_key_limits(filter);
    e->setKeyFilter(
        [this, filter](QChar typed, const QString& proposed) {
            // The cast below keeps only the low byte, so other characters have to go first:
            // U+0131, a dotless i, would otherwise arrive as 0x31, the digit 1.
            if (typed.unicode() > 127) return false;
            return feed_key_accepts(filter, static_cast<char>(typed.unicode()), ss(proposed), decimalSeparator());
        },
        ui::rangeTakes(0, limits.upper, limits.decimals, QChar(decimalSeparator())));
    // textChanged fires for setText as well as for typing; the handler tells them apart by
    // loading_.
    connect(e, &QLineEdit::textChanged, this, [this] { EditOMD1Change(); });
    edits_[static_cast<std::size_t>(i)] = e;
    return e;
}

// These edits stay out of edits_, so currentForm does not collect them and Save does not take
// their text as input.
QLineEdit* TFeedComposition::makeDerivedEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(72);
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
}

QWidget* TFeedComposition::buildCompositionPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    grid->addWidget(header(QStringLiteral("Content (g/kg)")), 0, 1);
    grid->addWidget(header(QStringLiteral("Digestibility (%)")), 0, 2);
    // Both have to exist before the table of rows below copies their pointers; made later, the
    // rows would hold null.
    EditOM1 = makeDerivedEdit("EditOM1");
    EditRE1 = makeDerivedEdit("EditRE1");
    // content is a finished widget, while digestibility is only a name, from which the loop makes
    // the edit. A null name leaves that cell empty.
    struct Row {
        const char* caption;
        QWidget* content;
        const char* digestibility;
    };
    const Row rows[] = {
        {"Dry matter", makeEdit("EditDM1"), nullptr},
        {"Ash", makeEdit("EditAS1"), nullptr},
        {"Organic matter", EditOM1, "EditOMD1"},
        {"Crude fat", makeEdit("EditCF1"), "EditCFD1"},
        {"Crude protein", makeEdit("EditCP1"), "EditCPD1"},
        {"Starch", makeEdit("EditST1"), nullptr},
        {"Sugars", makeEdit("EditSU1"), nullptr},
        {"Residue", EditRE1, nullptr},
        {"Ca", makeEdit("EditCA1"), nullptr},
        {"P", makeEdit("EditP1"), nullptr},
    };
    // Row 0 holds the column headings.
    int r = 1;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QLatin1String(row.caption)), r, 0);
        grid->addWidget(row.content, r, 1, Qt::AlignHCenter);
        if (row.digestibility) grid->addWidget(makeEdit(row.digestibility), r, 2, Qt::AlignHCenter);
        ++r;
    }
    grid->setColumnMinimumWidth(1, 110);
    grid->setColumnMinimumWidth(2, 110);
    // After the ten rows r is 11, an empty row that takes the spare height, so the rows above stay
    // close together.
    grid->setRowStretch(r, 1);

    auto* pigs = new QGroupBox(QStringLiteral(" Pigs "));
    auto* pigForm = new QFormLayout(pigs);
    LabelDE = valueLabel("LabelDE");
    LabelME = valueLabel("LabelME");
    LabelNE = valueLabel("LabelNE");
    pigForm->addRow(QStringLiteral("DE (MJ/kg)"), LabelDE);
    pigForm->addRow(QStringLiteral("ME (MJ/kg)"), LabelME);
    pigForm->addRow(QStringLiteral("NE (MJ/kg)"), LabelNE);
    auto* poultry = new QGroupBox(QStringLiteral(" Poultry "));
    auto* poultryForm = new QFormLayout(poultry);
    LabelAMEn = valueLabel("LabelAMEn");
    LabelNEc = valueLabel("LabelNEc");
    poultryForm->addRow(QStringLiteral("AMEn (MJ/kg)"), LabelAMEn);
    poultryForm->addRow(QStringLiteral("NE (MJ/kg)"), LabelNEc);
    auto* energy = new QVBoxLayout;
    energy->addWidget(pigs);
    energy->addWidget(poultry);
    energy->addStretch(1);

    auto* h = new QHBoxLayout(page);
    h->addLayout(grid);
    h->addSpacing(24);
    h->addLayout(energy);
    h->addStretch(1);
    return page;
}

QWidget* TFeedComposition::buildAminoAcidPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    grid->addWidget(header(QStringLiteral("Content (g/kg)")), 0, 1);
    grid->addWidget(header(QStringLiteral("Digestibility (%) Standardized")), 0, 2);
    // Shows the crude protein content again beside the amino acids; modositasraFeltolt copies the
    // text in from EditCP1.
    EditCP1dup = makeDerivedEdit("EditCP1dup");
    grid->addWidget(new QLabel(QStringLiteral("Crude protein")), 1, 0);
    grid->addWidget(EditCP1dup, 1, 1, Qt::AlignHCenter);
    // Unlike the content beside it, this one comes from makeEdit, so it is a value of the form
    // with its own slot in edits_.
    grid->addWidget(makeEdit("EditCPD1dup"), 1, 2, Qt::AlignHCenter);
    const char* rows[][3] = {
        {"Lysine", "EditLY1", "EditLYD1"},        {"Methionine", "EditME1", "EditMED1"},
        {"Cystine", "EditCY1", "EditCYD1"},       {"Tryptophan", "EditTR1", "EditTRD1"},
        {"Threonine", "EditTH1", "EditTHD1"},     {"Phenylalanine", "EditPH1", "EditPHD1"},
        {"Tyrosine", "EditTY1", "EditTYD1"},      {"Leucine", "EditLE1", "EditLED1"},
        {"Isoleucine", "EditIS1", "EditISD1"},    {"Valine", "EditVA1", "EditVAD1"},
        {"Histidine", "EditHI1", "EditHID1"},     {"Arginine", "EditAR1", "EditARD1"},
    };
    // Row 0 holds the headings and row 1 the crude protein.
    int r = 2;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(QLatin1String(row[0])), r, 0);
        grid->addWidget(makeEdit(row[1]), r, 1, Qt::AlignHCenter);
        grid->addWidget(makeEdit(row[2]), r, 2, Qt::AlignHCenter);
        ++r;
    }
    grid->setColumnMinimumWidth(1, 110);
    grid->setColumnMinimumWidth(2, 190);
    grid->setVerticalSpacing(3);
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    h->addLayout(grid);
    h->addStretch(1);
    // The stretch in h and the one in v hold the grid in the top left corner when the page grows.
    v->addLayout(h);
    v->addStretch(1);
    return page;
}

QWidget* TFeedComposition::buildFattyAcidPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    grid->addWidget(header(QStringLiteral("Content (g/kg)")), 0, 0, 1, 8);
    // Column 0 is left for the row captions, so c double bonds stand in grid column c + 1.
    for (int c = 0; c <= 6; ++c) grid->addWidget(header(QStringLiteral("C(n:%1)").arg(c)), 1, c + 1);
    const char* rowCaptions[] = {"C6 + C8 + C10", "C12", "C14", "C16", "C18", "C20", "C22", "C24"};
    for (int r = 0; r < 8; ++r) grid->addWidget(new QLabel(QLatin1String(rowCaptions[r])), r + 2, 0);
    // Only the combinations in this table get an edit; the other cells of the grid stay empty.
    struct Cell {
        const char* name;
        int row, col;  // row 0 = C6 + C8 + C10 ... 7 = C24; col = double bonds
    };
    const Cell cells[] = {
        {"EditC100", 0, 0}, {"EditC120", 1, 0}, {"EditC140", 2, 0}, {"EditC160", 3, 0}, {"EditC161", 3, 1},
        {"EditC180", 4, 0}, {"EditC181", 4, 1}, {"EditC182", 4, 2}, {"EditC183", 4, 3}, {"EditC184", 4, 4},
        {"EditC200", 5, 0}, {"EditC201", 5, 1}, {"EditC204", 5, 4}, {"EditC205", 5, 5}, {"EditC220", 6, 0},
        {"EditC221", 6, 1}, {"EditC225", 6, 5}, {"EditC226", 6, 6}, {"EditC240", 7, 0},
    };
    // Two heading rows and one caption column shift each cell. EditC182 is {4, 2}: it lands in
    // grid row 6, the C18 row, and column 3, under C(n:2).
    for (const Cell& c : cells) grid->addWidget(makeEdit(c.name), c.row + 2, c.col + 1, Qt::AlignHCenter);
    grid->setVerticalSpacing(3);
    auto* lipid = new QHBoxLayout;
    lipid->addWidget(new QLabel(QStringLiteral("Fatty acids (% of lipids)")));
    // A value of the form like those in the grid, placed below because it belongs to no chain
    // length.
    lipid->addWidget(makeEdit("EditFAlip"));
    lipid->addStretch(1);
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    h->addLayout(grid);
    h->addStretch(1);
    v->addLayout(h);
    v->addSpacing(12);
    v->addLayout(lipid);
    v->addStretch(1);
    return page;
}

void TFeedComposition::buildControls() {
    // -1 lets Qt work out from the length of the text how long a hint stays.
    setToolTipDuration(-1);

    GroupBoxList = new QGroupBox(QStringLiteral(" Available feed compositions"));
    ListViewFSP =
        ui::makeReadOnlyListView(QStringLiteral("ListViewFSP"), QStringLiteral("Select a feed composition to edit"));
    ListViewFSP->setColumnCount(2);
    ListViewFSP->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Feed composition")});
    ListViewFSP->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    ListViewFSP->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    ListViewFSP->setColumnWidth(0, 40);
    ListViewFSP->setColumnWidth(1, 200);
    ListViewFSP->setMinimumWidth(270);
    // This signal also comes when code selects or clears rows, which is why selectRow and
    // BitBtnNewClick set selectedFeed to -1 first.
    connect(ListViewFSP, &QTreeWidget::itemSelectionChanged, this, [this] { ListViewFSPSelectItem(); });
    auto* listLayout = new QVBoxLayout(GroupBoxList);
    listLayout->addWidget(ListViewFSP);

    auto button = [this](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon) {
        return ui::makeButton(this, QLatin1String(name), QLatin1String(caption), QLatin1String(hint), icon);
    };
    BitBtnNew = button("BitBtnNew", "New", "Add a new feed composition to the list", QStyle::SP_FileDialogNewFolder);
    BitBtnSave = button("BitBtnSave", "Save", "Save the feed composition", QStyle::SP_DialogSaveButton);
    BitBtnCancel = button("BitBtnCancel", "Cancel", "Discard modification", QStyle::SP_DialogCancelButton);
    BitBtnDelete = button("BitBtnDelete", "Delete", "Delete the feed composition", QStyle::SP_TrashIcon);
    connect(BitBtnNew, &QPushButton::clicked, this, [this] { BitBtnNewClick(); });
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { BitBtnSaveClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, [this] { BitBtnCancelClick(); });
    connect(BitBtnDelete, &QPushButton::clicked, this, [this] { BitBtnDeleteClick(); });

    EditName = new ui::FilteredEdit;
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setToolTip(QStringLiteral("Name of the feed composition"));
    // At most 30 typed characters; a longer name from the file or a clone
    // suffix stays whole.
    EditName->setKeyFilter([](QChar, const QString& proposed) { return proposed.size() <= name_length; },
                           QStringLiteral("names of at most %1 characters").arg(name_length));
    // The name has its own handler because it enters neither the derived values nor the energies.
    connect(EditName, &QLineEdit::textChanged, this, [this] { EditValueChange(); });

    // The three build calls fill edits_. No text is set during them, so no change handler runs on
    // a half-built form.
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildCompositionPage(), QStringLiteral("Elementary composition"));
    PageControl1->addTab(buildAminoAcidPage(), QStringLiteral("Amino acids"));
    PageControl1->addTab(buildFattyAcidPage(), QStringLiteral("Fatty acids"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name")));
    nameRow->addWidget(EditName, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnNew);
    buttons->addWidget(BitBtnSave);
    buttons->addWidget(BitBtnCancel);
    buttons->addWidget(BitBtnDelete);
    buttons->addStretch(1);

    // Each line is tied to the button whose waiting it explains, so the buttons have to be made
    // first.
    SaveRefusal = new ui::RefusalLine(BitBtnSave);
    DeleteRefusal = new ui::RefusalLine(BitBtnDelete);
    NewRefusal = new ui::RefusalLine(BitBtnNew);

    auto* right = new QVBoxLayout;
    right->addLayout(nameRow);
    right->addWidget(PageControl1, 1);
    right->addLayout(buttons);
    right->addWidget(NewRefusal);
    right->addWidget(SaveRefusal);
    right->addWidget(DeleteRefusal);

    auto* top = new QHBoxLayout(this);
    top->addWidget(GroupBoxList);
    top->addLayout(right, 1);

    // Nothing is loaded yet; refreshSave and refreshDeleteAndNew decide on these from the first
    // activation on.
    BitBtnSave->setEnabled(false);
    BitBtnCancel->setEnabled(false);
    BitBtnDelete->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Helpers

char TFeedComposition::decimalSeparator() const { return store_.separator_dot ? '.' : ','; }

FeedLibraryFiles TFeedComposition::files() const { return FeedLibraryFiles{folder_}; }

// The index is used unchecked: name has to be one of feed_edits. Names outside it go through
// control().
ui::FilteredEdit* TFeedComposition::edit(std::string_view name) const {
    return edits_[static_cast<std::size_t>(feed_edit_index(name))];
}

// Collects the text as typed, converted and checked nowhere here, so it also works with half-typed
// numbers; the functions that receive the form judge it.
FeedForm TFeedComposition::currentForm() const {
    FeedForm f;
    f.name = ss(EditName->text());
    for (std::size_t i = 0; i < edits_.size(); ++i) f.values[i] = ss(edits_[i]->text());
    return f;
}

void TFeedComposition::warn(const QString& text) {
    MyMessageDlg(text, mtWarning, {mbOK}, {QStringLiteral("OK")}, QString(), this);
}

// Gives the message and the answer in one call: a handler that gets true returns at once.
// FormActivate calls it for the message alone.
bool TFeedComposition::refusedAsPartial() {
    if (!store_.feed_table_partial) return false;
    warn(QString::fromStdString(feed_table_partial_message(store_)));
    return true;
}

// Disables the pages and not the tab widget, so the tabs can still be turned to look at the values
// of a feed that cannot be edited.
void TFeedComposition::setPagesEnabled(bool on) {
    for (int i = 0; i < PageControl1->count(); ++i) PageControl1->widget(i)->setEnabled(on);
}

// Moves the highlight without loading the feed; callers fill the form with modositasraFeltolt. n
// counts from 1 and the list from 0, so feed 3 is item 2. An n outside the list only clears the
// selection.
void TFeedComposition::selectRow(int n) {
    const int saved = selectedFeed;
    selectedFeed = -1;  // the selection handler ignores these changes
    ListViewFSP->clearSelection();
    if (n >= 1 && n <= ListViewFSP->topLevelItemCount()) {
        QTreeWidgetItem* item = ListViewFSP->topLevelItem(n - 1);
        ListViewFSP->setCurrentItem(item);
        item->setSelected(true);
        ListViewFSP->scrollToItem(item);
    }
    // Put back as it was, even if that was -1: callers that want the new row in force set
    // selectedFeed themselves.
    selectedFeed = saved;
}

// Asks each open window that uses feeds whether it can take a change now; the first reason given
// is shown and stops the change. Save and Delete call this before they touch the table or the
// files.
bool TFeedComposition::feedChangeWaits() {
    for (FeedUser* u : toolWindowsOf<FeedUser>(parentWidget()))
        if (const QString why = u->feedChangeWait(); !why.isEmpty()) {
            warn(why);
            return true;
        }
    return false;
}

void TFeedComposition::followFeedChange(const FeedChange& change, bool written) {
    // A change that did not reach feed.csv stands in the store alone: only the feed sequence
    // windows hear of it, and the fits and the other users of feeds are left as they were.
    if (!written) {
        for (TFeedSequence* w : toolWindowsOf<TFeedSequence>(parentWidget())) w->feedsChanged(change);
        return;
    }
    // The fits made under a plan that feeds the feed stand under no plan.
    follow_feed_change(store_, files(), change);
    // Comes after the store has followed the change, so that a window that looks there finds the
    // new state.
    tellFeedChange(parentWidget(), change);
}

// ---------------------------------------------------------------------------
// First activation and loading

void TFeedComposition::FormActivate() {
    // Needed before a feed is shown: NEFuncLabel passes coef_ to shown_energies.
    coef_ = feuil2_rs();
    setWindowTitle(ui::toolWindowTitle(QStringLiteral("Feed Composition Module")));
    // The feeds as feed.csv holds them now: where another program changed
    // it since it was read, the table is read again, and the windows that
    // hold feeds follow each change as after a save here.
    (void)reread_feed_table(store_, folder_);
    readFeedCompositionFile();
    // The two calls belong together: selectRow marks the row, and because it silences the list's
    // handler, the form has to be filled explicitly.
    if (store_.feed_size >= 1) {
        selectRow(1);
        modositasraFeltolt(1);
    } else {
        // Nothing to show or clone.
        setPagesEnabled(false);
        // modositasraFeltolt, which ends with these two calls otherwise, does not run without a
        // feed.
        refreshSave();
        refreshDeleteAndNew();
    }
    // A table that was not read whole is only shown: saving it would drop
    // the feeds the start-up could not read.
    EditName->setReadOnly(store_.feed_table_partial);
    refusedAsPartial();
    // Lines read in another encoding than the rest of feed.csv: their names
    // may not be what was typed.
    if (const std::string notice = file_encoding_notice(files().feed_file()); !notice.empty()) warn(qs(notice) + ".");
}

// Feeds count from 1 in feedT, so feed i becomes list item i - 1; other methods rely on that
// offset. The form and the selection are left to the caller.
void TFeedComposition::readFeedCompositionFile() {
    ListViewFSP->clear();
    for (int i = 1; i <= store_.feed_size; ++i) {
        ListViewFSP->addTopLevelItem(feedRow(i, QString::fromStdString(store_.feedT[i].FoodNameT)));
    }
}

void TFeedComposition::modositasraFeltolt(int pN) {
    const FeedForm form = feed_form(store_.feedT[pN], decimalSeparator());
    // Each setText below fires textChanged. Without the flag the first would mark the form as
    // changed by the user and compute from a mixture of two feeds.
    loading_ = true;
    EditName->setText(QString::fromStdString(form.name));
    for (std::size_t i = 0; i < edits_.size(); ++i) edits_[i]->setText(QString::fromStdString(form.values[i]));
    // The copy is not in edits_, so the loop has not reached it.
    EditCP1dup->setText(edit("EditCP1")->text());
    loading_ = false;
    refreshDerived();

    // A built-in feed keeps its values locked, but its name stays open, as EditName is not on a
    // page.
    const bool editable = !feed_is_builtin(pN) && !store_.feed_table_partial;
    setPagesEnabled(editable);
    // The state has to be set before the refresh calls below, which read it. Clearing
    // newComposition here also ends a clone that was saved or cancelled.
    pending_ = false;
    utFelt = pN;
    selectedFeed = pN;
    newComposition = false;
    // refreshDerived has already called this, but with the state of the feed shown before.
    refreshSave();
    refreshDeleteAndNew();
    NEFuncLabel();
}

void TFeedComposition::refreshDerived() {
    try {
        // Both texts come out of one call, so a conversion error leaves both as they were and
        // never one new beside one old.
        const DerivedFeedValues d = derived_values(currentForm(), decimalSeparator());
        EditOM1->setText(QString::fromStdString(d.organic_matter_text));
        EditRE1->setText(QString::fromStdString(d.residue_text));
    } catch (const ConversionError&) {
        // A content edit is empty or half typed: the derived values keep
        // what they showed (refreshSave names the edit).
    }
    // Stands after the try block so that it also runs when the conversion failed, which is when
    // the reason matters.
    refreshSave();
}

// Finds the widget for a name given in a refusal. The name and the two derived edits have no slot
// in edits_, so they are dealt with before edit() looks the name up.
QWidget* TFeedComposition::control(const std::string& name) const {
    if (name == "EditName") return EditName;
    if (name == "EditOM1") return EditOM1;
    if (name == "EditRE1") return EditRE1;
    return edit(name);
}

// The checks go from the widest reason to the narrowest: a table not read whole, nothing changed,
// a form that cannot be saved. Save is enabled only when none of them holds, while Cancel needs
// only a pending change.
void TFeedComposition::refreshSave() {
    BitBtnCancel->setEnabled(pending_);
    if (store_.feed_table_partial) {
        QString why = QString::fromStdString(feed_table_partial_message(store_));
        // A feed shown whose line does not read says so.
        if (!newComposition && selectedFeed >= 1 && selectedFeed <= store_.feed_size &&
            store_.feedT[selectedFeed].unread_line > 0) {
            const feed_type& f = store_.feedT[selectedFeed];
            // The reason for this one feed goes in front and the message on the whole table
            // follows it.
            why = QStringLiteral("Line %1 of feed.csv cannot be read (%2): this feed holds no values, and a plan that "
                                 "needs it cannot be used.\r\n")
                      .arg(f.unread_line)
                      .arg(QString::fromStdString(f.unread_reason)) +
                  why;
        }
        SaveRefusal->refuse(why);
        return;
    }
    if (!pending_) {
        SaveRefusal->refuse(QStringLiteral("Nothing has been changed yet: Save and Cancel wait for a change of the name "
                                           "or a value."));
        return;
    }
    // Judges the text as it stands now, so this has to run after each change; the refusal also
    // names the edit at fault, which control() turns into a widget.
    const FeedSaveRefusal r = feed_save_refusal(currentForm(), decimalSeparator());
    if (r.reason.empty()) {
        SaveRefusal->clear();
        BitBtnSave->setEnabled(true);
    } else {
        SaveRefusal->refuse(QString::fromStdString(r.reason), {control(r.edit_name)});
    }
}

// The energies of the values as typed; blank while those are refused.
void TFeedComposition::refreshDeleteAndNew() {
    const bool none = store_.feed_size < 1;
    const bool full = store_.feed_size >= max_feed_size;
    // New clones the feed on show, so it needs at least one feed, and it waits while another clone
    // is unsaved or the table is full.
    BitBtnNew->setEnabled(!store_.feed_table_partial && !none && !newComposition && !full);
    // A full table: New says why it waits (the other reasons are said
    // beside Save and Delete).
    if (full && !store_.feed_table_partial && !newComposition)
        NewRefusal->refuse(QString::fromStdString(feed_limit_message()) +
                           QStringLiteral(" New waits until a feed is deleted."));
    else
        NewRefusal->clear();
    // The order matters: an empty table and an unsaved clone are settled before utFelt is
    // consulted, since in those cases it does not stand for a feed that could be deleted.
    if (store_.feed_table_partial) {
        // The line beside Save says that the feeds are only shown.
        DeleteRefusal->clear();
        BitBtnDelete->setEnabled(false);
    } else if (none) {
        DeleteRefusal->refuse(QStringLiteral("feed.csv holds no feed: there is nothing to clone or delete."));
    } else if (newComposition) {
        DeleteRefusal->refuse(
            QStringLiteral("The new feed is not saved yet: New and Delete wait until it is saved or cancelled."));
    } else if (feed_is_builtin(utFelt)) {
        DeleteRefusal->refuse(QStringLiteral("Feeds 1 to %1 are built in: they cannot be deleted, and only their name "
                                             "can be changed.")
                                  .arg(builtin_feed_count));
    } else {
        DeleteRefusal->clear();
        BitBtnDelete->setEnabled(true);
    }
}

void TFeedComposition::NEFuncLabel() {
    const char sep = decimalSeparator();
    // Empty when the typed values give no energies; the labels then go blank and do not keep the
    // numbers of earlier values.
    const std::optional<FeedEnergies> e = shown_energies(currentForm(), coef_, sep);
    auto show = [&](QLabel* label, double v) {
        label->setText(e ? QString::fromStdString(energy_label(v, sep)) : QString());
    };
    // The test is repeated in each call because the argument is evaluated before show runs, and an
    // empty optional must not be dereferenced. The 0 is not displayed.
    show(LabelDE, e ? e->pig.DE : 0);
    show(LabelME, e ? e->pig.ME : 0);
    show(LabelNE, e ? e->pig.NE : 0);
    show(LabelAMEn, e ? e->poultry.AMEn : 0);
    show(LabelNEc, e ? e->poultry.NE : 0);
}

// ---------------------------------------------------------------------------
// Event handlers

void TFeedComposition::ListViewFSPSelectItem() {
    // -1 means that code is changing the list or that a clone is open: a click on a row then does
    // not replace the unsaved clone.
    if (selectedFeed == -1) return;
    const auto items = ListViewFSP->selectedItems();
    // A cleared selection leaves the form on the feed it shows.
    if (items.isEmpty()) return;
    selectedID = items.first()->text(0);
    selectedFeed = selectedID.toInt();
    if (selectedFeed >= 1 && selectedFeed <= store_.feed_size) modositasraFeltolt(selectedFeed);
}

// A new name makes the feed savable, and Cancel can take it back.
void TFeedComposition::EditValueChange() {
    // Text set by code is not a change of the user and must not make the feed savable.
    if (loading_) return;
    pending_ = true;
    refreshSave();
}

// Shared by all the edits that makeEdit creates. refreshDerived ends in refreshSave, so pending_
// has to be set before it.
void TFeedComposition::EditOMD1Change() {
    if (loading_) return;
    pending_ = true;
    refreshDerived();
    NEFuncLabel();
}

void TFeedComposition::BitBtnNewClick() {
    if (refusedAsPartial()) return;
    if (store_.feed_size >= max_feed_size) {
        warn(QString::fromStdString(feed_limit_message()));
        return;
    }
    // Pending from the start, so a clone can be saved without a further change. The table itself
    // gets nothing until Save.
    pending_ = true;
    newComposition = true;
    refreshDeleteAndNew();
    // Set before the selection is cleared and left at -1, so the list stays without effect until
    // the clone is saved or cancelled. utFelt still holds the source feed, for Cancel and Save.
    selectedFeed = -1;
    ListViewFSP->clearSelection();
    loading_ = true;
    EditName->setText(EditName->text() + QStringLiteral(" (Clone)"));
    loading_ = false;
    // The source may be a built-in feed with locked pages; its clone can be edited.
    setPagesEnabled(true);
    refreshDerived();
}

// Returns true once the store has taken the feed, even if writing the file failed, and false when
// the save was refused; closeEvent depends on this answer.
bool TFeedComposition::BitBtnSaveClick() {
    if (refusedAsPartial()) return false;
    // Every edit is converted and checked before the table changes.
    feed_type feed;
    // The feed the form was loaded or cloned from: what the form did not
    // change is saved as it was read.
    const feed_type* loaded = utFelt >= 1 && utFelt <= store_.feed_size ? &store_.feedT[utFelt] : nullptr;
    try {
        feed = feed_from_form(currentForm(), decimalSeparator(), loaded);
    } catch (const FeedFormError& e) {
        warn(QString::fromStdString(e.what()));
        QWidget* bad = control(e.edit_name);
        // The page with the edit at fault has to be in front, or the focus would go to a hidden
        // widget. EditName is on no page, so for it the tab stays.
        for (int i = 0; i < PageControl1->count(); ++i)
            if (PageControl1->widget(i)->isAncestorOf(bad)) PageControl1->setCurrentIndex(i);
        bad->setFocus();
        return false;
    }
    // save_feed gets 0 for a new feed and the position for one that exists.
    const int target = newComposition ? 0 : selectedFeed;
    if (!newComposition && (target < 1 || target > store_.feed_size)) return false;
    if (feedChangeWaits()) return false;
    const bool added = newComposition;
    // Compared before save_feed puts the new values in the table; afterwards old and new would be
    // equal. For a new feed the test stops at added, so feedT[0] is not read.
    const bool valuesChanged = added || !same_feed_values(store_.feedT[target], feed);
    FeedSaveResult r;
    try {
        r = save_feed(store_, files(), target, feed);
    } catch (const RangeError&) {
        warn(QString::fromStdString(feed_limit_message()));
        return false;
    } catch (const FileChangedOnDisk& e) {
        // Nothing changed: the form keeps what was typed.
        ui::reportChangedOnDisk(this, e,
                                QStringLiteral("Close the feed editor and open it again to see feed.csv as it is now, "
                                               "then make your change again."),
                                QStringLiteral("Save feed composition"));
        return false;
    }
    // Taken from the store at the position save_feed returned, so the list shows the name as
    // saved.
    const QString name = QString::fromStdString(store_.feedT[r.position].FoodNameT);
    if (newComposition) {
        ListViewFSP->addTopLevelItem(feedRow(r.position, name));
    } else {
        ListViewFSP->topLevelItem(r.position - 1)->setText(1, name);
    }
    // Ends the -1 of a clone: selectRow restores whatever value it finds.
    selectedFeed = r.position;
    selectRow(r.position);
    // Fills the form again from the saved feed, so that it shows what the table holds and not the
    // text typed.
    modositasraFeltolt(r.position);
    // The feed stays in the store and on show even so; r.written also decides below who hears of
    // the change.
    if (!r.written) warn(QString::fromStdString(feed_not_written_message(r.failure)));
    if (!r.notice.empty()) warn(qs(r.notice));
    pending_ = false;
    refreshSave();
    newComposition = false;
    refreshDeleteAndNew();
    // Last, when this window's own list, form and buttons already agree with the store. A change
    // of the name alone goes out with valuesChanged false.
    followFeedChange({added ? FeedChange::Kind::added : FeedChange::Kind::changed, r.position, ss(name),
                      valuesChanged},
                     r.written);
    return true;
}

void TFeedComposition::BitBtnCancelClick() {
    if (pending_ &&
        MyMessageDlg(QString::fromStdString(std::string(feed_cancel_question)), mtWarning, {mbYes, mbNo},
                     {QStringLiteral("Yes"), QStringLiteral("No")}, QString(), this) != mrYes)
        return;
    // For a clone utFelt is still its source: after New on feed 12, Cancel shows feed 12 again.
    // Loading it also resets pending_ and newComposition.
    selectedFeed = utFelt;
    selectRow(utFelt);
    if (utFelt >= 1 && utFelt <= store_.feed_size) modositasraFeltolt(utFelt);
}

void TFeedComposition::BitBtnDeleteClick() {
    // A copy, because utFelt moves on below while the message to the other windows still needs the
    // old position.
    const int k = utFelt;
    // Checks again what the button's state already says, so a direct call cannot remove a built-in
    // feed or one outside the table.
    if (newComposition || !(k > builtin_feed_count && k <= store_.feed_size)) return;
    if (refusedAsPartial()) return;
    std::string used;
    try {
        // A feed that a plan uses is kept. If the plans cannot be read the answer is unknown, and
        // the feed is kept as well.
        used = feed_used_reason(store_, files(), k);
    } catch (const Error& e) {
        warn(QStringLiteral("The feed sequence plan file cannot be read, so the feed composition is not deleted.\r\n") +
             QString::fromStdString(e.what()));
        return;
    }
    if (!used.empty()) {
        warn(qs(used));
        return;
    }
    // Asked before the question to the user, who then does not confirm a deletion that has to
    // wait.
    if (feedChangeWaits()) return;
    if (MyMessageDlg(QString::fromStdString(std::string(feed_delete_question)), mtWarning, {mbYes, mbNo},
                     {QStringLiteral("Yes"), QStringLiteral("No")}, QString(), this) != mrYes)
        return;
    // Copied now, since after delete_feed position k no longer holds this feed.
    const std::string name = store_.feedT[k].FoodNameT;
    std::string notice;
    try {
        notice = delete_feed(store_, files(), k);
    } catch (const FileChangedOnDisk& e) {
        ui::reportChangedOnDisk(this, e,
                                QStringLiteral("Close the feed editor and open it again to see the feeds as the files "
                                               "hold them now, then delete the feed again."),
                                QStringLiteral("Delete feed composition"));
        return;
    } catch (const Error& e) {
        // Nothing was deleted: say why.
        warn(QString::fromStdString(e.what()));
        return;
    }
    // Silences the list's handler while the rows are replaced.
    selectedFeed = -1;
    // The rows carry their positions as text, so the whole list is built again and not just one
    // row taken out.
    readFeedCompositionFile();
    // The feed before the deleted one is shown next: deleting 15 shows 14. As k is above
    // builtin_feed_count, k - 1 is at least builtin_feed_count.
    utFelt = k - 1;
    selectRow(utFelt);
    selectedFeed = utFelt;
    modositasraFeltolt(utFelt);
    pending_ = false;
    refreshSave();
    newComposition = false;
    refreshDeleteAndNew();
    if (!notice.empty()) warn(qs(notice));
    // Carries the position and name from before the deletion; true stands for written, as a failed
    // deletion has returned above.
    followFeedChange({FeedChange::Kind::deleted, k, name, false});
}

void TFeedComposition::closeEvent(QCloseEvent* e) {
    if (pending_) {
        const QString work = newComposition ? QStringLiteral("The new feed composition")
                                            : QStringLiteral("The feed composition #%1").arg(utFelt);
        // A reason is passed only while Save is refused, so the question can tell why the work
        // cannot be saved as it is.
        const QString why = SaveRefusal->refused() ? SaveRefusal->reason() : QString();
        if (!ui::mayCloseOverUnsaved(this, work, EditName->text().trimmed(), why,
                                     QStringLiteral("Unsaved feed composition"), [this] { return BitBtnSaveClick(); })) {
            // The window stays open with the form as typed: the user chose to stay, or the save
            // did not succeed.
            e->ignore();
            return;
        }
    }
    ToolWindow::closeEvent(e);
}

}  // namespace kv::gui
