// IVectorBase: the style side of a vector control, by which the engine styles every such control at once.
#pragma once

#include "Graphics/GraphicsConstants.h"
#include "Graphics/GraphicsTypes.h"

namespace plug {
namespace graphics {

/** A vector control (drawn from paths in the colours and flags of an IVStyle) derives from IControl and from
 * this; Graphics::StyleAllVectorControls hands a style to every one of them. Main thread only. */
class IVectorBase
{
public:
  explicit IVectorBase(const IVStyle& style = DEFAULT_STYLE) : mStyle(style) {}
  virtual ~IVectorBase() = default;

  /** Thread: main. Called when the control is given a style (StyleAllVectorControls; the engine redraws the
   * control after). Default: keeps it. */
  virtual void SetStyle(const IVStyle& style) { mStyle = style; }
  const IVStyle& GetStyle() const { return mStyle; }

protected:
  IVStyle mStyle;
};

} // namespace graphics
} // namespace plug
