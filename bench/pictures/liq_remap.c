/* Maps raw RGBA pictures onto a fixed palette with libimagequant: every
 * palette entry is a fixed colour, so the palette is exactly the one given,
 * and the remapping dithers at level 1.0.
 *
 *   liq_remap PALETTE.rgb WIDTH HEIGHT IN.rgba OUT.idx [IN.rgba OUT.idx ...]
 *
 * PALETTE.rgb holds 3 bytes a colour; IN is WIDTH * HEIGHT * 4 bytes; OUT
 * gets one index a pixel into the palette as given. */
#include <libimagequant.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char* read_all(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* data = malloc(n > 0 ? (size_t)n : 1);
    if (data && fread(data, 1, (size_t)n, f) != (size_t)n) {
        free(data);
        data = NULL;
    }
    fclose(f);
    *size = (size_t)n;
    return data;
}

int main(int argc, char** argv) {
    if (argc < 6 || (argc - 4) % 2 != 0) {
        fprintf(stderr, "usage: liq_remap PALETTE.rgb WIDTH HEIGHT IN.rgba OUT.idx ...\n");
        return 2;
    }
    size_t palette_size;
    unsigned char* palette = read_all(argv[1], &palette_size);
    const int width = atoi(argv[2]), height = atoi(argv[3]);
    const int colours = (int)(palette_size / 3);
    if (!palette || colours < 2 || colours > 256 || width <= 0 || height <= 0) {
        fprintf(stderr, "liq_remap: bad palette or size\n");
        return 2;
    }
    for (int arg = 4; arg + 1 < argc; arg += 2) {
        size_t size;
        unsigned char* rgba = read_all(argv[arg], &size);
        if (!rgba || size != (size_t)width * height * 4) {
            fprintf(stderr, "liq_remap: cannot read %s\n", argv[arg]);
            return 1;
        }
        liq_attr* attr = liq_attr_create();
        liq_set_max_colors(attr, colours);
        liq_image* image = liq_image_create_rgba(attr, rgba, width, height, 0);
        for (int i = 0; i < colours; ++i) {
            liq_color c = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 255};
            liq_image_add_fixed_color(image, c);
        }
        liq_result* result = NULL;
        if (liq_image_quantize(image, attr, &result) != LIQ_OK) {
            fprintf(stderr, "liq_remap: quantizing %s failed\n", argv[arg]);
            return 1;
        }
        liq_set_dithering_level(result, 1.0f);
        unsigned char* out = malloc((size_t)width * height);
        liq_write_remapped_image(result, image, out, (size_t)width * height);
        /* The result's palette may hold the fixed colours in another order:
         * write indices into the palette as given. */
        const liq_palette* used = liq_get_palette(result);
        int order[256];
        for (unsigned i = 0; i < used->count; ++i) {
            order[i] = 0;
            for (int j = 0; j < colours; ++j)
                if (used->entries[i].r == palette[3 * j] && used->entries[i].g == palette[3 * j + 1] &&
                    used->entries[i].b == palette[3 * j + 2]) {
                    order[i] = j;
                    break;
                }
        }
        for (size_t p = 0; p < (size_t)width * height; ++p) out[p] = (unsigned char)order[out[p]];
        FILE* f = fopen(argv[arg + 1], "wb");
        if (!f || fwrite(out, 1, (size_t)width * height, f) != (size_t)width * height) {
            fprintf(stderr, "liq_remap: cannot write %s\n", argv[arg + 1]);
            return 1;
        }
        fclose(f);
        free(out);
        liq_result_destroy(result);
        liq_image_destroy(image);
        liq_attr_destroy(attr);
        free(rgba);
    }
    free(palette);
    return 0;
}
