// Placeholder; the song builder for tests lives here.
#pragma once
