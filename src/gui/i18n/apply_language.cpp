/*
 * Translates a form's window title and its named controls from the language pack's section for
 * that form. FindEditLabels first maps each line edit to the label that has it as buddy, because a
 * labelled edit's caption lives on that label. KindOf classifies each named child,
 * TranslateComponent looks up its entry, and Apply sets the caption, hint, combo items or memo
 * text, then the position. Position is skipped for windows and for widgets held by any layout of
 * their parent.
 */
#include "i18n/apply_language.h"

#include "common/qt_text.h"
#include "i18n/form_translation.h"
#include "i18n/localisation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace zeltra::gui {

namespace {

// Line edits and the labels that name them: a labelled edit's caption is its buddy label's text.
using EditLabels = QHash<const QObject*, QLabel*>;

EditLabels FindEditLabels(const QWidget& form) {
    EditLabels labels;
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (auto* edit = qobject_cast<QLineEdit*>(label->buddy()))
            labels.insert(edit, label);
    }
    return labels;
}

// The pack's kind of a control, by its Qt class; the first match wins (check boxes and radio buttons are
// buttons too).
std::optional<ComponentKind> KindOf(const QObject* object, const EditLabels& editLabels) {
    if (qobject_cast<const QAction*>(object))
        return ComponentKind::MenuItem;
    if (qobject_cast<const QCheckBox*>(object))
        return ComponentKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(object))
        return ComponentKind::RadioButton;
    if (qobject_cast<const QAbstractButton*>(object))
        return ComponentKind::Button;
    if (qobject_cast<const QLabel*>(object))
        return ComponentKind::Label;
    if (qobject_cast<const QGroupBox*>(object))
        return ComponentKind::GroupBox;
    if (qobject_cast<const QComboBox*>(object))
        return ComponentKind::ComboBox;
    if (qobject_cast<const QPlainTextEdit*>(object))
        return ComponentKind::Memo;
    if (qobject_cast<const QAbstractItemView*>(object))
        return ComponentKind::Grid;
    // A line edit counts as LabeledEdit only when some label names it as buddy; an unlabelled edit
    // gets no kind, and the caller skips it.
    if (editLabels.contains(object))
        return ComponentKind::LabeledEdit;
    return std::nullopt;
}

// The setter is chosen by Qt class, not by kind. A LabeledEdit's caption goes onto its buddy
// label, not the edit. Combo boxes, memos and item views match no branch and take no caption.
void SetCaption(QObject& object, ComponentKind kind, const QString& caption, const EditLabels& editLabels) {
    if (auto* action = qobject_cast<QAction*>(&object))
        action->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(&object))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(&object))
        label->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(&object))
        group->setTitle(caption);
    else if (kind == ComponentKind::LabeledEdit)
        editLabels.value(&object)->setText(caption);
}

void SetHint(QObject& object, const QString& hint) {
    if (auto* action = qobject_cast<QAction*>(&object))
        action->setToolTip(hint);
    else if (auto* widget = qobject_cast<QWidget*>(&object))
        widget->setToolTip(hint);
}

// An editable box keeps its text (typed, or the pack's Text), which a new selection would replace. Each
// item keeps the data at its place: a caption never changes what the item stands for.
void SetComboItems(QComboBox& box, const std::vector<std::string>& packItems) {
    // Old texts and item data are collected first because clear() discards both; ReplaceItems then
    // decides the new texts and the selected index.
    ItemList before;
    QVariantList data;
    for (int i = 0; i < box.count(); ++i) {
        before.items.push_back(ToBytes(box.itemText(i)));
        data << box.itemData(i);
    }
    before.selectedIndex = box.currentIndex();
    const QString text = box.currentText();

    const ItemList after = ReplaceItems(before, packItems);
    box.clear();
    for (const std::string& item : after.items)
        box.addItem(ToQString(item), data.value(box.count()));
    box.setCurrentIndex(after.selectedIndex);
    if (box.isEditable())
        box.setEditText(text);
}

void SetMemoText(QPlainTextEdit& memo, const ComponentTranslation& translation) {
    if (translation.text)
        memo.setPlainText(ToQString(*translation.text));
    // When a translation has both text and items, the items win, because the second setPlainText
    // replaces the first.
    if (translation.items) {
        QStringList lines;
        for (const std::string& line : *translation.items)
            lines << ToQString(line);
        memo.setPlainText(lines.join(QLatin1Char('\n')));
    }
}

bool ManagedByLayout(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    if (parent == nullptr)
        return false;
    // findChildren searches recursively, so a layout nested inside the parent's top layout also
    // counts.
    for (const QLayout* layout : parent->findChildren<QLayout*>()) {
        if (layout->indexOf(&widget) >= 0)
            return true;
    }
    return false;
}

// The pack's positions are those of a fixed layout; where a Qt layout places the control, it wins.
void SetGeometry(QObject& object, const Geometry& geometry) {
    auto* widget = qobject_cast<QWidget*>(&object);
    if (widget == nullptr || widget->isWindow() || ManagedByLayout(*widget))
        return;
    // Each missing field keeps its current value. Top and left move the rect without resizing it;
    // height and width then resize from the new corner.
    QRect rect = widget->geometry();
    if (geometry.top)
        rect.moveTop(*geometry.top);
    if (geometry.left)
        rect.moveLeft(*geometry.left);
    if (geometry.height)
        rect.setHeight(*geometry.height);
    if (geometry.width)
        rect.setWidth(*geometry.width);
    widget->setGeometry(rect);
}

void Apply(QObject& object, ComponentKind kind, const ComponentTranslation& translation,
           const EditLabels& editLabels) {
    const QSignalBlocker blocker(&object);
    if (translation.caption)
        SetCaption(object, kind, ToQString(*translation.caption), editLabels);
    if (translation.hint)
        SetHint(object, ToQString(*translation.hint));
    // Text is set before the items because SetComboItems reads currentText() and puts it back into
    // an editable box, so the pack's Text survives the new items.
    if (auto* box = qobject_cast<QComboBox*>(&object)) {
        if (translation.text)
            box->setCurrentText(ToQString(*translation.text));
        if (translation.items)
            SetComboItems(*box, *translation.items);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(&object)) {
        SetMemoText(*memo, translation);
    }
    SetGeometry(object, translation.geometry);
}

} // namespace

void ApplyLanguageToForm(std::string_view language, QWidget& form) {
    const IniSection section = FormSection(language, ToBytes(form.objectName()));
    if (const std::optional<std::string> caption = FormCaption(section))
        form.setWindowTitle(ToQString(*caption));

    const EditLabels editLabels = FindEditLabels(form);
    const QList<QObject*> components = form.findChildren<QObject*>();
    // Children are walked from the last one findChildren lists back to the first; a child without
    // a name cannot be looked up in the section.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        QObject& component = **it;
        if (component.objectName().isEmpty())
            continue;
        const std::optional<ComponentKind> kind = KindOf(&component, editLabels);
        if (!kind)
            continue;
        Apply(component, *kind, TranslateComponent(section, ToBytes(component.objectName()), *kind),
              editLabels);
    }
}

} // namespace zeltra::gui
