// The one application object of the program. It lives in the executable alone, so the tests
// that link the application library build their own.
#include "app/kestro_app.h"

CKestroApp theApp;
