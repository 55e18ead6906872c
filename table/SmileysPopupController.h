#pragma once
// The smileys popup: the smileys of the user's pack as buttons, one tap sends the smiley's index
// to the table server and closes the popup. Opened with {"asset": pack id} it previews that pack
// for the shop and sends nothing.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"

namespace engine {
class GameObject;
}
class BindImage;
class DataBindContext;

class SmileysPopupController : public CustomPopupController {
public:
    static constexpr const char* SEND_SMILE = "Sm";
    static constexpr const char* ATLASES = "Atlases";

    // Set by the template: the buttons, in index order.
    engine::Weak<engine::GameObject> Content;

    void Send(int index);
    bool IsPreview() const { return Data.IsObject() && Data.Has("asset"); }
    // The pack shown; -1 before the popup is made.
    int Pack() const { return _pack; }

protected:
    void OnInit() override;
    void OnShowed() override;
    void OnHided() override;

private:
    static void OnSendSmile(const Json& result);
    std::string AtlasName() const;

    engine::Weak<DataBindContext> _context;
    int _pack = -1;
    bool _isPreviewPack = false;
};

class SmileButton : public engine::Component {
public:
    void Init(int index, SmileysPopupController& controller);
    void Send();
    int Index() const { return _index; }

private:
    int _index = -1;
    engine::Weak<SmileysPopupController> _controller;
    engine::Weak<BindImage> _bind;
};

class SmileysPopupView : public CustomPopupView {};
