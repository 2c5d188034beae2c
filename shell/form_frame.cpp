/*
 * RunForm is the dialog procedure all forms share: it fetches the form's redraw flag, lets
 * HandleFormFrameMessage answer activation, setting changes and background erasing, and gives each
 * other message to the matching handler in the FormHandlers record. A null handler makes that
 * message answer 0. Opening and closing keep a fixed order: the shell set-up runs before the
 * controls are made, and the close command runs the form's own release before CloseForm destroys
 * the window.
 */
#include "shell/form_frame.h"

#include "shell/commands.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

LResult RunForm(const FormHandlers& form, Window w, unsigned message, WParam wParam, LParam lParam) {
    // The flag keeps the same address for the whole run, so it is looked up again on every message
    // and never cached.
    std::int32_t* const redraw = FormRedrawFlag(form.formId);
    // Frame messages are answered here and never reach the form's own handlers.
    if (LResult result = 0; HandleFormFrameMessage(w, message, wParam, lParam, redraw, &result)) return result;
    switch (message) {
    case platform::kMsgInitDialog: {
        if (form.prepare) form.prepare(w);
        InitFormWindow(w);
        if (form.window) *form.window = w;
        if (form.makeControls) form.makeControls(w);
        *redraw = 1;
        // Layout sees the client size only after InitFormWindow has made the window full screen
        // and fitted it.
        if (form.layout) {
            const platform::Rect client = platform::GetClientRect(w);
            form.layout(w, client.Width(), client.Height());
        }
        return 1;
    }
    case platform::kMsgPaint:
        PaintForm(w, form.draw, redraw, form.bottomBar, form.titleLine);
        return 1;
    case platform::kMsgKeyDown:
        return form.key ? form.key(w, static_cast<int>(wParam)) : 0;
    case platform::kMsgPenDown:
    case platform::kMsgPenMove:
    case platform::kMsgPenUp: {
        // One branch serves all three pen messages: the message picks the handler, and lParam is
        // unpacked into a point only when that handler exists.
        LResult (*const pen)(Window, int, int) = message == platform::kMsgPenDown   ? form.penDown
                                                 : message == platform::kMsgPenMove ? form.penMove
                                                                                    : form.penUp;
        if (!pen) return 0;
        const platform::Point p = platform::PointFromParam(lParam);
        return pen(w, p.x, p.y);
    }
    case platform::kMsgTimer:
        return form.timer ? form.timer(w, wParam) : 0;
    case kMsgFieldTap:
        return form.fieldTap ? form.fieldTap(w, platform::LowWord(wParam)) : 0;
    case platform::kMsgMeasureItem:
        return form.measureItem ? form.measureItem(w, reinterpret_cast<platform::MeasureItemInfo*>(lParam)) : 0;
    case platform::kMsgDrawItem:
        return form.drawItem ? form.drawItem(w, platform::LowWord(wParam),
                                             reinterpret_cast<const platform::DrawItemInfo*>(lParam))
                             : 0;
    case platform::kMsgClose:
        if (!form.close) return 0;
        form.close(w);
        // closeResult lets a form choose what kMsgClose answers; a form without close answers 0.
        return form.closeResult;
    case platform::kMsgDestroy:
        if (form.destroy) form.destroy(w);
        return 0;
    case platform::kMsgCommand: {
        const int id = platform::LowWord(wParam);
        // The release (closeCommand, else close) runs before CloseForm destroys the window, so it
        // still acts on a live window and its controls.
        if (id == kCmdCloseForm) {
            if (form.closeCommand) form.closeCommand(w);
            else if (form.close) form.close(w);
            CloseForm(form.formId);
            return 1;
        }
        return form.command ? form.command(w, id, platform::HighWord(wParam)) : 0;
    }
    default:
        return 0;
    }
}
