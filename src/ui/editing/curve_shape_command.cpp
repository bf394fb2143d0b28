// Edit > Curve shape: a named starting point for the current sensor's curve, applied to its
// sliders as one edit and one step of the history ("Undo Curve shape Audio taper").
#include <wx/menu.h>
#include <wx/translation.h>

#include "core/curve/curve_shapes.h"
#include "ui/editing/editing_commands.h"
#include "ui/frame/ids.h"
#include "ui/sensor_page/sensor_page.h"

namespace midi_pedal {

static_assert(ID_FIRST_CURVE_SHAPE + static_cast<int>(CURVE_SHAPES.size()) - 1 <= ID_LAST_CURVE_SHAPE,
              "every curve shape needs an identifier");

namespace {

// TRANSLATORS: the name of an undo step: "Curve shape Audio taper" follows "Undo ".
constexpr const char* CURVE_SHAPE_STEP = N_("Curve shape %s");

}  // namespace

wxMenu* BuildCurveShapeMenu()
{
    auto* menu = new wxMenu;
    for (std::size_t i = 0; i < CURVE_SHAPES.size(); ++i)
        menu->Append(ID_FIRST_CURVE_SHAPE + static_cast<int>(i), wxGetTranslation(CURVE_SHAPES[i].name),
                     _("Set Bending, Symmetry, MIDI Min and MIDI Max to this shape; the pedal's range and filters stay"));
    return menu;
}

void EditingCommands::OnCurveShape(wxCommandEvent& event)
{
    const int index = event.GetId() - ID_FIRST_CURVE_SHAPE;
    if (index < 0 || index >= static_cast<int>(CURVE_SHAPES.size()))
        return;
    const NamedCurveShape& shape = CURVE_SHAPES[static_cast<std::size_t>(index)];
    const int sensor = page.SelectedSensor();

    SensitivityParameters parameters = page.SliderPositions()[static_cast<std::size_t>(sensor)];
    const SensitivityParameters before = parameters;
    ApplyCurveShape(shape, parameters);
    if (parameters == before)
        return;  // already this shape: no step that changes nothing
    EditParameters(sensor, parameters,
                   wxString::Format(wxGetTranslation(CURVE_SHAPE_STEP), wxGetTranslation(shape.name)));
}

}  // namespace midi_pedal
