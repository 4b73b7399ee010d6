#pragma once
// The browser functions of WebBackend.js (linked with --js-library). Strings the browser hands back
// are malloc'd and freed by the caller.
#include <cstdlib>
#include <string>

extern "C" {
// Finds the page's canvas and hooks up its events.
void rdweb_init();
// Size of the canvas in device pixels, which the game draws in (its backing store may hold fewer).
int rdweb_canvas_width();
int rdweb_canvas_height();
// Takes the oldest input event; 0 when there is none.
int rdweb_next_event(int* kind, float* x, float* y);
// Committed text since the last call, or null.
char* rdweb_take_typed();
// The syllable being composed, or null.
char* rdweb_composition();
// Starts or stops taking typed text (and the on-screen keyboard).
void rdweb_set_text_input(int on);

// The canvas the page's address asks for: 0 none (WebGL on a GPU, else 2D), 1 the 2D canvas
// (canvas=2d), 2 WebGL even without a GPU (canvas=webgl).
int rdweb_canvas_asked();
// 1 when the browser's WebGL has no GPU under it (a software rasteriser), tried on a canvas of its
// own: the page's canvas, once asked for WebGL, can never give a 2D context.
int rdweb_gl_software();
// Draws on the canvas's 2D context (where there is no WebGL, or the page asks for it).
void rdweb_use_2d();
// The canvas's WebGL context is in use: texts are measured and drawn for it off-screen, and a lost
// context is waited for to come back.
void rdweb_gl_opened();
// Starts a WebGL frame as rdweb_begin_frame does; gives the backing store's size, and restored 1
// once the context came back after it was lost.
unsigned rdweb_gl_begin_frame(int* backingW, int* backingH, int* restored);
// Draws a text in white into the bound texture's w × h piece at (x, y), its top-left corner pad
// pixels in.
void rdweb_gl_text(const char* text, int length, float size, int x, int y, int w, int h, int pad);

// Frame bracket and the 2D canvas's primitives (colours packed in one integer: alpha, red, green, blue
// from the top byte down). A frame begins with the fonts' generation, which changes whenever a
// font finishes loading (text widths change with it).
unsigned rdweb_begin_frame();
void rdweb_end_frame();
void rdweb_clear(unsigned colour);
void rdweb_fill_rect(float x, float y, float w, float h, unsigned colour, float radius);
void rdweb_stroke_rect(float x, float y, float w, float h, unsigned colour, float width, float radius);
void rdweb_fill_circle(float cx, float cy, float radius, unsigned colour);
void rdweb_stroke_circle(float cx, float cy, float radius, unsigned colour, float width);
// A text's string is made again only when fresh: the browser keeps it in its slot (-1: kept nowhere).
void rdweb_draw_text(const char* text, int length, int slot, int fresh, float x, float y, float size,
                     unsigned colour);
void rdweb_measure_text(const char* text, int length, float size, float* w, float* h);
void rdweb_push_clip(float x, float y, float w, float h);
void rdweb_pop_clip();
// A picture (Canvas::BeginPicture) under a key in two halves: 1 when its calls are to be drawn
// (then rdweb_end_picture), 0 when the browser copied it from what it keeps.
int rdweb_begin_picture(unsigned keyLow, unsigned keyHigh, float x, float y, float w, float h, float opacity);
void rdweb_end_picture();

// Plays a packed sound file at a gain of 0 to 1 (Platform::OutputGain); 1 the first time it cannot
// be read.
int rdweb_play_sound(const char* file, float volume);
// Loops a packed sound file as the music at a gain of 0 to 1, in place of the music before (a gain
// of 0 stops it); 1 the first time it cannot be read. It starts once the browser lets sound play.
int rdweb_play_music(const char* file, float volume);
void rdweb_stop_music();

// Local storage: a data file's bytes (null when missing), whether it is there, a write (1 when
// kept), a rename.
char* rdweb_storage_read(const char* name, int* length);
int rdweb_storage_has(const char* name);
int rdweb_storage_write(const char* name, const char* data, int length);
int rdweb_storage_rename(const char* from, const char* to);
// The device identifier kept in local storage.
char* rdweb_device_id();
// The page's origin, e.g. "http://192.168.1.20:15003".
char* rdweb_page_origin();

// fetch: starts a request; finished ones are taken one by one (status 0 = no answer, text = reason).
void rdweb_http_start(int id, int post, const char* url, const char* body, int bodyLength, int timeoutMs,
                      int maxBytes);
int rdweb_http_next(int* id, int* status, char** text, int* length);
void rdweb_http_abort_all();

// Opens a web address in a new tab; 0 when it is not one.
int rdweb_open_url(const char* url);
void rdweb_set_never_sleep(int on);
// Tells the page the game has ended.
void rdweb_quit();
}

namespace rd {

// Moves a string the browser malloc'd into a std::string and frees it; length -1: up to the NUL.
inline std::string TakeBrowserString(char* text, int length = -1)
{
    if (!text)
        return {};
    std::string out = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    std::free(text);
    return out;
}

} // namespace rd
