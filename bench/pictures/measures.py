"""How a mapped picture is judged against its source: the pattern score, the
fidelity figures and the row-to-row steps the seam figure is made of.

Every function takes pictures as arrays of height x width x 3 sRGB values
from 0 to 255.
"""
import numpy as np
from scipy.ndimage import gaussian_filter
from skimage.color import deltaE_ciede2000

# sRGB primaries, D65 white.
RGB_TO_XYZ = np.array([[0.4124564, 0.3575761, 0.1804375],
                       [0.2126729, 0.7151522, 0.0721750],
                       [0.0193339, 0.1191920, 0.9503041]])
WHITE = np.array([0.95047, 1.0, 1.08883])

# Zhang and Wandell's opponent channels of XYZ (luminance, red-green,
# blue-yellow) and each channel's filter: Gaussians exp(-r^2 / s^2) of
# spread s degrees, each of unit sum, weighted.
XYZ_TO_OPPONENT = np.array([[0.279, 0.720, -0.107],
                            [-0.449, 0.290, -0.077],
                            [0.086, -0.590, 0.501]])
OPPONENT_FILTERS = [
    [(0.0500, 1.00327), (0.2250, 0.114416), (7.0000, -0.117686)],
    [(0.0685, 0.616725), (0.8260, 0.383275)],
    [(0.0920, 0.567885), (0.6451, 0.432115)],
]

# The pattern score: tiles of the large size, and the share of the
# strongest bins whose mean is taken.
TILE = 48
LARGE_SHARE = 0.005
WHOLE_SHARE = 0.001


def to_linear(rgb):
    v = np.asarray(rgb, dtype=np.float64) / 255.0
    return np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)


def lab_from_xyz(xyz):
    t = xyz / WHITE
    f = np.where(t > 216.0 / 24389.0, np.cbrt(np.maximum(t, 0)), (24389.0 / 27.0 * t + 16.0) / 116.0)
    return np.stack([116.0 * f[..., 1] - 16.0, 500.0 * (f[..., 0] - f[..., 1]),
                     200.0 * (f[..., 1] - f[..., 2])], axis=-1)


def luminance(rgb):
    return to_linear(rgb) @ RGB_TO_XYZ[1]


def scielab(rgb, samples_per_degree):
    """CIELAB of the picture as S-CIELAB sees it at that many pixels a degree."""
    opponent = to_linear(rgb) @ RGB_TO_XYZ.T @ XYZ_TO_OPPONENT.T
    filtered = np.zeros_like(opponent)
    for channel, parts in enumerate(OPPONENT_FILTERS):
        for spread, weight in parts:
            sigma = spread * samples_per_degree / np.sqrt(2.0)
            filtered[..., channel] += weight * gaussian_filter(opponent[..., channel], sigma, mode="reflect",
                                                               truncate=3.0)
    return lab_from_xyz(filtered @ np.linalg.inv(XYZ_TO_OPPONENT).T)


def scielab_error(source, result, samples_per_degree):
    """Mean S-CIELAB CIEDE2000."""
    return float(np.mean(deltaE_ciede2000(scielab(source, samples_per_degree),
                                          scielab(result, samples_per_degree))))


def blurred_error(source, result, sigma=1.0):
    """Mean CIEDE2000 after a Gaussian blur in linear light."""
    def lab(rgb):
        linear = gaussian_filter(to_linear(rgb), sigma=(sigma, sigma, 0), mode="nearest")
        return lab_from_xyz(linear @ RGB_TO_XYZ.T)
    return float(np.mean(deltaE_ciede2000(lab(source), lab(result))))


def lightness_shift(source, result, sigma=1.0):
    """The mean CIELAB lightness of the result less the source's, both
    blurred as blurred_error blurs them: how much lighter (or, below 0,
    darker) the result looks."""
    def lightness(rgb):
        linear = gaussian_filter(to_linear(rgb), sigma=(sigma, sigma, 0), mode="nearest")
        return lab_from_xyz(linear @ RGB_TO_XYZ.T)[..., 0]
    return float(np.mean(lightness(result) - lightness(source)))


def _ring_normalised(power):
    """Each bin of a power spectrum (DC at [0, 0]) over the median of its
    ring of frequency."""
    h, w = power.shape
    fy = np.fft.fftfreq(h)[:, None]
    fx = np.fft.fftfreq(w)[None, :]
    ring = np.rint(np.hypot(fx, fy) * min(w, h)).astype(int)
    medians = np.zeros(ring.max() + 1)
    for r in range(ring.max() + 1):
        medians[r] = np.median(power[ring == r])
    # A ring without power (an error that is flat there) is not divided by 0.
    floor = 1e-6 * np.mean(power) + 1e-30
    return power / (medians[ring] + floor)


def pattern_score(source, result):
    """The mean of the strongest bins of the luminance error's spectrum over
    the medians of their rings: tiles of 48 pixels for the large size, the
    whole picture for the smaller ones. 1 for an error without structure."""
    error = luminance(result) - luminance(source)
    h, w = error.shape
    if h >= 2 * TILE and w >= 2 * TILE:
        window = np.outer(np.hanning(TILE), np.hanning(TILE))
        power = np.zeros((TILE, TILE))
        step = TILE // 2
        for y in range(0, h - TILE + 1, step):
            for x in range(0, w - TILE + 1, step):
                tile = error[y:y + TILE, x:x + TILE]
                power += np.abs(np.fft.fft2((tile - tile.mean()) * window)) ** 2
        share = LARGE_SHARE
    else:
        window = np.outer(np.hanning(h), np.hanning(w))
        power = np.abs(np.fft.fft2((error - error.mean()) * window)) ** 2
        share = WHOLE_SHARE
    if power.sum() < 1e-18:
        return 1.0
    ratios = np.sort(_ring_normalised(power).ravel())[::-1]
    count = max(1, int(round(share * ratios.size)))
    return float(np.mean(ratios[:count]))


def row_steps(source, result):
    """The row-to-row steps of the row-mean luminance error (height - 1 values)."""
    error = luminance(result) - luminance(source)
    return np.abs(np.diff(error.mean(axis=1)))


def seam_figure(steps):
    """The largest mean step at a row over the median of the rows' mean
    steps, the steps of many pictures of one size averaged row by row."""
    mean = np.mean(np.asarray(steps), axis=0)
    return float(mean.max() / np.median(mean)), int(mean.argmax()) + 1


def colour_count(result):
    return len(np.unique(np.asarray(result).reshape(-1, 3), axis=0))
