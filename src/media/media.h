// The media library: pictures, drawing, avatars, sound and music. Include the header of the
// piece you use; this one lists what the library offers.
//
// Pictures and drawing
//   media/dib.h             CDib, CImage: the 24-bit picture types, copies, keyed copies,
//                           fills, resampling, fades, dissolves, gradients, colour operations
//   media/image_resample.h  the weight tables of the resampling
//   media/dc.h              CDC: a surface with origin and clip box, blits with raster
//                           operations, stretches, text
//   media/memory_dc.h       CMemoryDC: the double buffer of paint handlers
//   media/draw_image.h      CDrawImage: the canvas a screen composes its frame on, with text
//   media/window_capture.h  CaptureWindow: a snapshot of a window for cross-fades
//   media/bitmap_utils.h    CopyBitmapRect, ReplaceBitmapColor, MakeBitmapMask,
//                           BitmapToRegion
//   media/image_cache.h     CImageReader: package pictures by name, wallpapers and
//                           backgrounds
//   media/picture_window.h  CShowImage: the window that shows one picture or an animated GIF
//   media/avatar_composer.h CFaceDIY, theFaceDIY, AvatarAlphabet: avatar codes and pictures
//
// Picture files and animation
//   media/picture_loader.h  LoadPictureFile, LoadPictureMemory: BMP, JPEG, GIF, PNG
//   media/jpeg_codec.h      CJpeg: the baseline JPEG encoder and decoder
//   media/gif_ex.h          CGifEx: the control that shows a picture or animates a GIF
//
// Sound and music
//   media/sound_player.h    the front every window plays sounds through
//   media/sound_manager.h   the sound-effects engine
//   media/play_sound_file.h the simple wave player the engine falls back on
#pragma once
