// The model catalogue: walks the models folder and loads each match with its texture. The files
// are read, decoded and checked on worker threads, one per core; this thread (the GL one) takes
// the models in the folder's order, shows each texture's message and uploads its texture.
#include "model/catalogue.h"

#include "texture/dds.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

MeshList gMeshList;

void releaseLoadBuffer()
{
    std::vector<std::uint8_t>().swap(plat::threadLoadBuffer());
}

void scanModelFolder()
{
    scanModelFolder(gMeshList);
}

namespace {

// Models a worker may have read ahead of the uploads: what waits is bounded by the workers, not
// by the folder.
constexpr std::size_t kAheadPerWorker = 2;

// One scan's shared state: the models' names, the meshes they fill, and each one's texture as
// read (its pixels held until this thread uploads them).
struct Scan {
    std::vector<std::string> names;
    Mesh* meshes = nullptr;
    std::vector<DdsRead> textures;
    std::vector<char> ready;
    std::size_t nextToRead = 0;
    std::size_t uploaded = 0;
    std::size_t ahead = 1;
    std::mutex lock;
    std::condition_variable changed;

    std::string modelPath(std::size_t i) const { return "Content\\models\\" + names[i]; }

    // Reads model i and its texture file: the GL-free part of a load, on any thread.
    void read(std::size_t i)
    {
        Mesh& mesh = meshes[i];
        mesh.name = names[i];
        mesh.readM3Geometry(modelPath(i));
        // The search delivers single path components only, so this path stays in the textures
        // folder; the texture is read over the model file's bytes, so one file buffer is held at
        // a time on each thread.
        const std::string texture = texturePathBeside(modelPath(i), "\\");
        textures[i] = readDdsTextureFile(texture, plat::programPath(texture), plat::threadLoadBuffer());
    }

    // A worker: the next model not yet taken, while it is within reach of the uploads.
    void work()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return nextToRead >= names.size() || nextToRead < uploaded + ahead; });
            if (nextToRead >= names.size())
                return;
            const std::size_t i = nextToRead++;
            hold.unlock();
            read(i);
            hold.lock();
            ready[i] = 1;
            changed.notify_all();
        }
    }

    // Model i as read: waits for its worker, or reads it here when no worker has taken it.
    void awaitRead(std::size_t i)
    {
        std::unique_lock<std::mutex> hold(lock);
        if (!ready[i] && nextToRead == i) {
            ++nextToRead;
            hold.unlock();
            read(i);
            return;
        }
        changed.wait(hold, [&] { return ready[i] != 0; });
    }

    void markUploaded(std::size_t i)
    {
        std::lock_guard<std::mutex> hold(lock);
        uploaded = i + 1;
        changed.notify_all();
    }
};

} // namespace

void scanModelFolder(MeshList& meshes)
{
    Scan scan;
    plat::FindData found;
    plat::FindHandle* search = plat::findFirstFile("Content\\models\\*.m3", &found);
    if (!search)
        return;
    do
        scan.names.push_back(found.fileName);
    while (plat::findNextFile(search, &found));
    plat::findClose(search);

    const std::size_t first = meshes.size();
    meshes.resize(first + scan.names.size());
    scan.meshes = meshes.data() + first;
    scan.textures.resize(scan.names.size());
    scan.ready.assign(scan.names.size(), 0);
    const std::size_t workers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), scan.names.size());
    scan.ahead = workers * kAheadPerWorker;
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        try {
            threads.emplace_back([&scan] { scan.work(); });
        } catch (const std::system_error&) {
            break; // fewer workers: this thread reads whatever none of them has taken
        }
    }
    for (std::size_t i = 0; i < scan.names.size(); ++i) {
        scan.awaitRead(i);
        DdsRead& texture = scan.textures[i];
        if (!texture.message.empty())
            showDdsMessage(texture.message);
        if (texture.image)
            uploadDdsImage(*texture.image, scan.meshes[i]);
        texture = DdsRead{}; // the driver has its copy: the pixels go now
        scan.markUploaded(i);
    }
    for (std::thread& thread : threads)
        thread.join();
    releaseLoadBuffer(); // the scan is over: the models keep what they need
}

void Mesh::loadMesh(const std::string& path, const std::string& fileName)
{
    name = fileName;
    readM3Geometry(path);
    // The search delivers single path components only, so this path stays in the textures folder;
    // the texture is read over the model file's bytes, so one file buffer is held at a time.
    uploadDdsTexture(texturePathBeside(path, "\\"), *this);
}
